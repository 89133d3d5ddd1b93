// The lines of the version list dialog: which catalogue images this build
// carries, with the board marks written into each image.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

class ImageStore;

inline constexpr std::size_t kConnectorCount = 33;
inline constexpr std::size_t kPreparationCount = 11;
extern const std::array<const char*, kConnectorCount> BoardConnectorTable;
extern const std::array<const char*, kPreparationCount> PreparationNameTable;

inline constexpr const char* kVersionListHeader = "Device - Print          - Preparation";
inline constexpr const char* kVersionListRule = "-------------------------------------";

// One device line: "%s - %s[%s] - %s  %s[Code:%02x]".
std::string FormatVersionLine(std::int8_t lineNumber, const std::string& deviceName,
                              std::int8_t boardByte, std::uint8_t preparationByte);

// A present catalogue image with the marks read from it.
struct VersionEntry {
  const char* deviceName;
  std::int8_t boardByte;
  std::uint8_t preparationByte;
};

// The present catalogue images, groups A to G, in listing order.
std::vector<VersionEntry> PresentCatalogueEntries(const ImageStore& images);

// The header, the rule and one line per present catalogue image, in order.
std::vector<std::string> VersionListLines(const ImageStore& images);

}  // namespace orvanel
