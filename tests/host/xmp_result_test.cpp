// A result's XMP says what the result is, whichever form the packet gives
// a property (an attribute or an element) and whichever prefix it binds to
// the namespace; the rest of the packet is left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/io/xmp_panorama.h"

namespace gyhost {
namespace {

// Copies the packet into bytes and lets XmpDescribingResult rewrite them in place for an 800 by
// 400 result made by "gyrelle", then hands back the rewritten text.
std::string Described(const std::string& packet) {
  std::vector<uint8_t> xmp(packet.begin(), packet.end());
  // The expected outputs show what these arguments become: width and height 800 and 400,
  // orientation 1, and creator tool "gyrelle".
  XmpDescribingResult(&xmp, 800, 400, "gyrelle");
  return std::string(xmp.begin(), xmp.end());
}

// Each case gives the same properties in another form, and the quote style of a value stays as it
// was: tiff:ImageLength='3024' becomes '400', still in single quotes. A prefix bound to another
// URI, or a longer name such as OrientationNote, must come out unchanged.
TEST(XmpResult, TheRastersPropertiesAreTheResultsInEveryForm) {
  const struct {
    const char* name;
    const char* in;
    const char* out;
  } cases[] = {
      {"attributes",
       "<rdf:Description xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" tiff:Orientation=\"6\" tiff:ImageWidth=\"4032\" "
       "tiff:ImageLength='3024' tiff:Make=\"Phone\"/>",
       "<rdf:Description xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" tiff:Orientation=\"1\" tiff:ImageWidth=\"800\" "
       "tiff:ImageLength='400' tiff:Make=\"Phone\"/>"},
      {"elements, another prefix",
       "<rdf:Description xmlns:e=\"http://ns.adobe.com/exif/1.0/\"><e:PixelXDimension>4032</e:PixelXDimension>"
       "<e:PixelYDimension>3024</e:PixelYDimension><e:ExposureTime>1/50</e:ExposureTime></rdf:Description>",
       "<rdf:Description xmlns:e=\"http://ns.adobe.com/exif/1.0/\"><e:PixelXDimension>800</e:PixelXDimension>"
       "<e:PixelYDimension>400</e:PixelYDimension><e:ExposureTime>1/50</e:ExposureTime></rdf:Description>"},
      {"the creator tool",
       "<rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"tifffile.py\" "
       "xmp:Rating=\"3\"/>",
       "<rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"gyrelle\" xmp:Rating=\"3\"/>"},
      {"a prefix bound elsewhere is another namespace's",
       "<rdf:Description xmlns:tiff=\"http://example.com/not-tiff/\" tiff:Orientation=\"6\"/>",
       "<rdf:Description xmlns:tiff=\"http://example.com/not-tiff/\" tiff:Orientation=\"6\"/>"},
      {"a longer name is another property",
       "<rdf:Description xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" tiff:OrientationNote=\"6\"/>",
       "<rdf:Description xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" tiff:OrientationNote=\"6\"/>"},
      {"none of them", "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" dc:title=\"x\"/>",
       "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" dc:title=\"x\"/>"},
  };
  // The whole packet is compared as text, so any change outside the named properties also fails;
  // the case name shows which form failed.
  for (const auto& c : cases) EXPECT_EQ(Described(c.in), c.out) << c.name;
}

}  // namespace
}  // namespace gyhost
