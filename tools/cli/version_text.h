// --version: what this build is and what it carries.
#pragma once
#include <string>

#include "images/generated_image_set.h"
#include "shell/identity.h"

namespace orvanel::cli {

std::string VersionText(const GeneratedImageSet& imageSet, WindowVariant variant,
                        const std::string& buildDate, const std::string& buildTime);

}  // namespace orvanel::cli
