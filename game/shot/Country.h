/*
 * Lists the selectable kits and turns a value into its name and texture path, using the enum value
 * as an index into a parallel name table.
 */
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace game {

/// The national kits of the keeper and the wall; a value's name picks the texture
/// "Uniform/UniformFootball_" + name.
enum class Country : int {
    // Values run without gaps from 0 (Brazil) to 32 (None) and index kCountryNames, so a new entry
    // must take the same position in both lists.
    Brazil,
    Croatia,
    Mexico,
    Cameroon,
    Spain,
    Netherlands,
    Chile,
    Australia,
    Colombia,
    Greece,
    CoteDivoire,
    Japan,
    Uruguay,
    CostaRica,
    England,
    Italy,
    Switzerland,
    Ecuador,
    France,
    Honduras,
    Argentina,
    BosniaAndHerzegovina,
    Iran,
    Nigeria,
    Germany,
    Portugal,
    Ghana,
    USA,
    Belgium,
    Algeria,
    Russia,
    Korea,
    None
};

// The size is written out: a surplus name fails to compile, but a forgotten one leaves an empty
// view at the end, with no error.
inline constexpr std::array<std::string_view, 33> kCountryNames = {"Brazil",      "Croatia",
                                                                   "Mexico",      "Cameroon",
                                                                   "Spain",       "Netherlands",
                                                                   "Chile",       "Australia",
                                                                   "Colombia",    "Greece",
                                                                   "CoteDivoire", "Japan",
                                                                   "Uruguay",     "CostaRica",
                                                                   "England",     "Italy",
                                                                   "Switzerland", "Ecuador",
                                                                   "France",      "Honduras",
                                                                   "Argentina",   "BosniaAndHerzegovina",
                                                                   "Iran",        "Nigeria",
                                                                   "Germany",     "Portugal",
                                                                   "Ghana",       "USA",
                                                                   "Belgium",     "Algeria",
                                                                   "Russia",      "Korea",
                                                                   "None"};

/// The value's name; an out-of-range value reads as "None".
constexpr std::string_view countryName(Country c) {
    const int i = static_cast<int>(c);
    // The range is checked on the signed value, before the cast to size_t could turn a negative
    // one into a huge index. Value 4 gives "Spain"; 33 or -1 gives "None".
    return (i >= 0 && i < static_cast<int>(kCountryNames.size())) ? kCountryNames[static_cast<std::size_t>(i)]
                                                                  : std::string_view("None");
}

/// The kit texture resource of a country.
inline std::string uniformTexture(Country c) {
    // The view is copied into a std::string because a literal and a string_view cannot be joined
    // with +. None is not special here and gives "Uniform/UniformFootball_None".
    return "Uniform/UniformFootball_" + std::string(countryName(c));
}

} // namespace game
