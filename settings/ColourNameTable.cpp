/*
 * Holds the fixed list of colour identifiers, built at compile time and handed out as a read-only
 * view. ColourText.cpp scans it from the start in both directions, name to colour and colour to
 * name, so an earlier entry wins and the order of the groups is a rule. Names such as "clBlack"
 * stand in two groups with the same value, which does no harm to either search. The count of 16 +
 * 4 + 147 entries is checked at compile time, so adding or removing a name means changing that sum
 * too.
 */
#include "ColourNameTable.h"

#include <array>

namespace {

// Written as on the web, 0xRRGGBB, and stored as 0x00BBGGRR.
constexpr TColourName Web(std::string_view name, std::uint32_t rgb)
{
    // Each shift brings one channel down to the low eight bits and the cast drops what lies above
    // it. For "clCream", 0xFFFBF0 gives red 0xFF, green 0xFB (cut from 0xFFFB) and blue 0xF0,
    // which MakeColour packs as 0x00F0FBFF. New entries must therefore be given in web order: a
    // value already in stored order would come out with red and blue exchanged, and a grey such as
    // 0x808080 would not show the mistake, because its channels are equal.
    return {name, MakeColour(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb))};
}

// The sixteen basic colours, four extra ones, then the extended keywords of CSS.
// System colours are left out: they name a role, not an RGB value.
// clang-format off
constexpr std::array kColourNames{
    Web("clBlack", 0x000000), Web("clMaroon", 0x800000), Web("clGreen", 0x008000),
    Web("clOlive", 0x808000), Web("clNavy", 0x000080), Web("clPurple", 0x800080),
    Web("clTeal", 0x008080), Web("clGray", 0x808080), Web("clSilver", 0xC0C0C0),
    Web("clRed", 0xFF0000), Web("clLime", 0x00FF00), Web("clYellow", 0xFFFF00),
    Web("clBlue", 0x0000FF), Web("clFuchsia", 0xFF00FF), Web("clAqua", 0x00FFFF),
    Web("clWhite", 0xFFFFFF),

    Web("clMoneyGreen", 0xC0DCC0), Web("clSkyBlue", 0xA6CAF0), Web("clCream", 0xFFFBF0),
    Web("clMedGray", 0xA0A0A4),

    Web("clAliceblue", 0xF0F8FF), Web("clAntiquewhite", 0xFAEBD7), Web("clAqua", 0x00FFFF),
    Web("clAquamarine", 0x7FFFD4), Web("clAzure", 0xF0FFFF), Web("clBeige", 0xF5F5DC),
    Web("clBisque", 0xFFE4C4), Web("clBlack", 0x000000), Web("clBlanchedalmond", 0xFFEBCD),
    Web("clBlue", 0x0000FF), Web("clBlueviolet", 0x8A2BE2), Web("clBrown", 0xA52A2A),
    Web("clBurlywood", 0xDEB887), Web("clCadetblue", 0x5F9EA0), Web("clChartreuse", 0x7FFF00),
    Web("clChocolate", 0xD2691E), Web("clCoral", 0xFF7F50), Web("clCornflowerblue", 0x6495ED),
    Web("clCornsilk", 0xFFF8DC), Web("clCrimson", 0xDC143C), Web("clCyan", 0x00FFFF),
    Web("clDarkblue", 0x00008B), Web("clDarkcyan", 0x008B8B), Web("clDarkgoldenrod", 0xB8860B),
    Web("clDarkgray", 0xA9A9A9), Web("clDarkgreen", 0x006400), Web("clDarkgrey", 0xA9A9A9),
    Web("clDarkkhaki", 0xBDB76B), Web("clDarkmagenta", 0x8B008B), Web("clDarkolivegreen", 0x556B2F),
    Web("clDarkorange", 0xFF8C00), Web("clDarkorchid", 0x9932CC), Web("clDarkred", 0x8B0000),
    Web("clDarksalmon", 0xE9967A), Web("clDarkseagreen", 0x8FBC8F), Web("clDarkslateblue", 0x483D8B),
    Web("clDarkslategray", 0x2F4F4F), Web("clDarkslategrey", 0x2F4F4F), Web("clDarkturquoise", 0x00CED1),
    Web("clDarkviolet", 0x9400D3), Web("clDeeppink", 0xFF1493), Web("clDeepskyblue", 0x00BFFF),
    Web("clDimgray", 0x696969), Web("clDimgrey", 0x696969), Web("clDodgerblue", 0x1E90FF),
    Web("clFirebrick", 0xB22222), Web("clFloralwhite", 0xFFFAF0), Web("clForestgreen", 0x228B22),
    Web("clFuchsia", 0xFF00FF), Web("clGainsboro", 0xDCDCDC), Web("clGhostwhite", 0xF8F8FF),
    Web("clGold", 0xFFD700), Web("clGoldenrod", 0xDAA520), Web("clGray", 0x808080),
    Web("clGreen", 0x008000), Web("clGreenyellow", 0xADFF2F), Web("clGrey", 0x808080),
    Web("clHoneydew", 0xF0FFF0), Web("clHotpink", 0xFF69B4), Web("clIndianred", 0xCD5C5C),
    Web("clIndigo", 0x4B0082), Web("clIvory", 0xFFFFF0), Web("clKhaki", 0xF0E68C),
    Web("clLavender", 0xE6E6FA), Web("clLavenderblush", 0xFFF0F5), Web("clLawngreen", 0x7CFC00),
    Web("clLemonchiffon", 0xFFFACD), Web("clLightblue", 0xADD8E6), Web("clLightcoral", 0xF08080),
    Web("clLightcyan", 0xE0FFFF), Web("clLightgoldenrodyellow", 0xFAFAD2), Web("clLightgray", 0xD3D3D3),
    Web("clLightgreen", 0x90EE90), Web("clLightgrey", 0xD3D3D3), Web("clLightpink", 0xFFB6C1),
    Web("clLightsalmon", 0xFFA07A), Web("clLightseagreen", 0x20B2AA), Web("clLightskyblue", 0x87CEFA),
    Web("clLightslategray", 0x778899), Web("clLightslategrey", 0x778899), Web("clLightsteelblue", 0xB0C4DE),
    Web("clLightyellow", 0xFFFFE0), Web("clLime", 0x00FF00), Web("clLimegreen", 0x32CD32),
    Web("clLinen", 0xFAF0E6), Web("clMagenta", 0xFF00FF), Web("clMaroon", 0x800000),
    Web("clMediumaquamarine", 0x66CDAA), Web("clMediumblue", 0x0000CD), Web("clMediumorchid", 0xBA55D3),
    Web("clMediumpurple", 0x9370DB), Web("clMediumseagreen", 0x3CB371), Web("clMediumslateblue", 0x7B68EE),
    Web("clMediumspringgreen", 0x00FA9A), Web("clMediumturquoise", 0x48D1CC), Web("clMediumvioletred", 0xC71585),
    Web("clMidnightblue", 0x191970), Web("clMintcream", 0xF5FFFA), Web("clMistyrose", 0xFFE4E1),
    Web("clMoccasin", 0xFFE4B5), Web("clNavajowhite", 0xFFDEAD), Web("clNavy", 0x000080),
    Web("clOldlace", 0xFDF5E6), Web("clOlive", 0x808000), Web("clOlivedrab", 0x6B8E23),
    Web("clOrange", 0xFFA500), Web("clOrangered", 0xFF4500), Web("clOrchid", 0xDA70D6),
    Web("clPalegoldenrod", 0xEEE8AA), Web("clPalegreen", 0x98FB98), Web("clPaleturquoise", 0xAFEEEE),
    Web("clPalevioletred", 0xDB7093), Web("clPapayawhip", 0xFFEFD5), Web("clPeachpuff", 0xFFDAB9),
    Web("clPeru", 0xCD853F), Web("clPink", 0xFFC0CB), Web("clPlum", 0xDDA0DD),
    Web("clPowderblue", 0xB0E0E6), Web("clPurple", 0x800080), Web("clRed", 0xFF0000),
    Web("clRosybrown", 0xBC8F8F), Web("clRoyalblue", 0x4169E1), Web("clSaddlebrown", 0x8B4513),
    Web("clSalmon", 0xFA8072), Web("clSandybrown", 0xF4A460), Web("clSeagreen", 0x2E8B57),
    Web("clSeashell", 0xFFF5EE), Web("clSienna", 0xA0522D), Web("clSilver", 0xC0C0C0),
    Web("clSkyblue", 0x87CEEB), Web("clSlateblue", 0x6A5ACD), Web("clSlategray", 0x708090),
    Web("clSlategrey", 0x708090), Web("clSnow", 0xFFFAFA), Web("clSpringgreen", 0x00FF7F),
    Web("clSteelblue", 0x4682B4), Web("clTan", 0xD2B48C), Web("clTeal", 0x008080),
    Web("clThistle", 0xD8BFD8), Web("clTomato", 0xFF6347), Web("clTurquoise", 0x40E0D0),
    Web("clViolet", 0xEE82EE), Web("clWheat", 0xF5DEB3), Web("clWhite", 0xFFFFFF),
    Web("clWhitesmoke", 0xF5F5F5), Web("clYellow", 0xFFFF00), Web("clYellowgreen", 0x9ACD32),
};
// clang-format on

static_assert(kColourNames.size() == 16 + 4 + 147);

}  // namespace

// The span points at the constant array without copying it, and the names are views of string
// literals, so both stay valid for the whole run. Order decides what ColourToText writes: web
// colour 0x00FFFF comes out as "clAqua" and not "clCyan", though both names can be read. The web
// value 0x87CEEB gets no name at all: its only entry, "clSkyblue", reads back as the earlier
// "clSkyBlue" with 0xA6CAF0, so it is written as "$00EBCE87". Moving entries would change the text
// written for existing colours.
std::span<const TColourName> ColourNameTable() { return kColourNames; }
