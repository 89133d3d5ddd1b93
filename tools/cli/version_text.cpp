/*
 * Builds the version report as one string: program version, identity, variant, captions, build
 * time and a table of the images carried. VersionText derives the identity text once and uses it
 * for both titles, so they agree with the identity row. Captions depend on the window variant, and
 * images too short to be real are left out of the table.
 */
#include "version_text.h"

#include <cstdio>

#include "program_version.h"
#include "shell/titles.h"

namespace orvanel::cli {
namespace {

const char* VariantName(WindowVariant variant) {
  switch (variant) {
    case WindowVariant::Loader: return "Loader";
    case WindowVariant::Upgrade: return "Upgrade";
    // Updater leaves the switch and shares the final return with values outside the enum, so the
    // function returns a name for any input.
    case WindowVariant::Updater: break;
  }
  return "Updater";
}

std::string FrontCaption(WindowVariant variant, const std::string& identity,
                         const std::string& date) {
  switch (variant) {
    case WindowVariant::Loader: {
      std::string caption = LoaderCaption(identity, date);
      // Either token in the identity adds the suffix, and it is added once even when both are
      // present. Other variants never get it.
      if (ContainsToken(identity, "YOQ") || ContainsToken(identity, "JUX")) {
        caption += kLoaderNoPictureSuffix;
      }
      return caption;
    }
    case WindowVariant::Upgrade: return UpgradeCaption(identity, date);
    case WindowVariant::Updater: break;
  }
  return LongTitle(identity, date);
}

// Absent images are one-byte placeholders.
bool Carried(const GeneratedImage& image) { return image.programLength > 1; }

}  // namespace

std::string VersionText(const GeneratedImageSet& imageSet, WindowVariant variant,
                        const std::string& buildDate, const std::string& buildTime) {
  const std::string identity = IdentityText(imageSet.buildIdentity);
  std::string text = "orvanel-cli " + std::string(build::kProgramVersion) + "\n";
  text += "Identity:   " + identity + "\n";
  text += "Variant:    " + std::string(VariantName(variant)) + "\n";
  text += "Title:      " + FrontCaption(variant, identity, buildDate) + "\n";
  text += "Long title: " + LongTitle(identity, buildDate) + "\n";
  text += "Built:      " + buildDate + " " + buildTime + "\n";
  text += "Images (column, row: program bytes, EEPROM bytes, entry bytes):\n";
  int carried = 0;
  for (std::size_t i = 0; i < imageSet.imageCount; ++i) {
    const GeneratedImage& image = imageSet.images[i];
    // Skipped entries are not counted, so a set holding nothing but placeholders still ends with
    // the "none" row.
    if (!Carried(image)) continue;
    char line[128];
    std::snprintf(line, sizeof line, "  column %2d, row %3d: %6ld, %4ld, %d%s\n", image.column,
                  image.row, static_cast<long>(image.programLength),
                  static_cast<long>(image.eepromLength), static_cast<int>(image.entryCodeLength),
                  image.plainImage ? " (plain)" : "");
    text += line;
    ++carried;
  }
  if (carried == 0) text += "  none\n";
  return text;
}

}  // namespace orvanel::cli
