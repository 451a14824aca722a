// How much of the sphere a rendered layout draws, and how often. The input
// is a 16-bit panorama whose every pixel holds its own unit direction d as
// RGB ((d + 1) / 2 at full scale), so each pixel of the result names the
// direction the renderer drew there; pixels whose colour is no unit vector
// (the backdrop, tabs, rims blended with the backdrop, seams blended across)
// are not counted.
#pragma once

#include <cstdint>
#include <string>

#include "host/host_image.h"

namespace sphere_cover {

struct Cover {
  // Share of the sphere's area that some pixel draws, on an equal-area grid
  // of about one cell per 16 output pixels.
  double covered = 0.0;
  // Solid angle drawn, summed over the pixels (each pixel's footprint on the
  // sphere from its neighbours' directions), over 4 pi: about 1 when the
  // picture shows each direction once, about 2 when it shows it twice.
  double solidAngleShare = 0.0;
  int64_t drawnPixels = 0;
};

// The direction panorama, equirectangular, 16-bit RGB in the host's scale.
gyhost::HostImage DirectionPanorama(int32_t width, int32_t height);

// Reads a rendered direction picture back.
Cover MeasureCover(const gyhost::HostImage& rendered);

// Pixels on a seam: drawn pixels beside another drawn pixel, or one pixel
// away across a blend of the two, whose directions lie far apart, so that
// the picture jumps there with nothing between. Only pixels that hold a
// direction to 16-bit precision and run on smoothly to a neighbour count as
// drawn, so that a rim blended with the backdrop (a cut's edge) is no seam
// even where the blend happens to come out near unit length.
int64_t CountSeamPixels(const gyhost::HostImage& rendered);

// Pixels whose direction fits neither side: a drawn pixel (or two side by
// side) between two neighbours that run on into each other across it,
// whose direction lies farther from both of them than they lie apart.
int64_t CountStrayPixels(const gyhost::HostImage& rendered);

// Renders `panoramaPath` through gyrelle in the mode `mode` (its scripting
// code) at width x height into `outputPath` and reads the result back into
// `image`; false with `error` when gyrelle fails.
bool RenderDirections(const std::string& mode, int32_t width, int32_t height, const std::string& panoramaPath,
                      const std::string& outputPath, const std::string& configDir, gyhost::HostImage* image,
                      std::string* error);

// Renders `panoramaPath` (a direction panorama) through gyrelle in the mode
// `mode` (its scripting code) at width x height into `outputPath` and
// measures it; false with `error` when gyrelle fails.
bool RenderAndMeasure(const std::string& mode, int32_t width, int32_t height, const std::string& panoramaPath,
                      const std::string& outputPath, const std::string& configDir, Cover* cover, std::string* error);

}  // namespace sphere_cover
