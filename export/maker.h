// The maker's one web address: the page the dialog's web button opens, and
// the source every written file names. The IPTC source dataset and the
// JPEG comment have room for exactly 27 characters; the layered document's
// URL resource and the model files carry the same text.
#pragma once

inline constexpr char kMakerWebAddress[] = "https://gyrelle.example/v2/";
static_assert(sizeof kMakerWebAddress == 28, "the IPTC source dataset and the JPEG comment hold 27 characters");
// The site's host, named where no browser could open the address.
inline constexpr char kMakerWebHost[] = "gyrelle.example";

inline constexpr char kProductName[] = "Gyrelle 2";
