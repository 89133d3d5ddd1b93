// The image set the tests program (imagesets/testset), generated into
// updater_test_images.
#pragma once
#include "images/generated_image_set.h"

namespace orvanel {

const GeneratedImageSet& TestImageSet();

}  // namespace orvanel
