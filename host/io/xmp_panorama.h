// The panorama properties of an XMP packet (the GPano namespace, which 360°
// viewers read to show a picture as a sphere): a result that is a map, a
// planet or a net must not claim to be a spherical panorama.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gyhost {

// The packet with every property of the panorama namespace and its
// declaration removed, whatever prefix binds it; the rest as it was. A
// packet without them comes back unchanged.
std::vector<uint8_t> XmpWithoutPanorama(const std::vector<uint8_t>& xmp);

// The packet of a panorama resampled from one size to another: its pixel
// measures (full width and height, the cropped area's size and place) in
// the new size, each axis by its own ratio; the rest as it was.
std::vector<uint8_t> XmpWithPanoramaResized(const std::vector<uint8_t>& xmp, int32_t fromWidth, int32_t fromHeight,
                                            int32_t toWidth, int32_t toHeight);

// The packet of a result of `width` x `height`: what it says of the raster
// (tiff:Orientation, tiff:ImageWidth and ImageLength, exif:PixelXDimension
// and PixelYDimension) and of the program that made it (xmp:CreatorTool,
// where it names one) made the result's own; the rest as it was.
void XmpDescribingResult(std::vector<uint8_t>* xmp, int32_t width, int32_t height, const std::string& software);

}  // namespace gyhost
