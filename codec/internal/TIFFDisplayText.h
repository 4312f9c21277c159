#pragma once
// The two display texts of a directory entry: the value as stored and the
// value explained. Built once while the file is mapped; never raises for a
// bad value, the texts carry a bracketed note instead.
#include <cstdint>
#include <string>
#include <string_view>

#include "ByteReader.h"
#include "CropTIFFUnit.h"
#include "TIFFTagUtils.h"

// printf-style text; the format is checked by the compiler.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sets DisplayValue and, for some types, DisplayValueDecoded of an entry
// whose numbers (TagID, DataType, Count, Value, IsInline) are filled.
void BuildDisplayTexts(TTIFFTag& tag, const TByteReader& file);

// Explains a single coded value through the dictionary of the entry's
// directory, then falls back to a copy of DisplayValue; pointer entries keep
// an empty explanation.
void ApplyTagDecoder(TTIFFTag& tag, TDirectoryKind directory);

// The text of `count` values of `dataType` stored at `offset`.
std::string FormatStoredValues(const TByteReader& file, std::uint32_t offset, std::uint32_t count,
                               std::uint8_t dataType, std::uint16_t tagId);

// "10/4" -> "5/2", "300/1" -> "300"; anything else comes back unchanged.
std::string SimplifyRational(const std::string& text, bool allowNegative);

// Bytes 32..126 stand for themselves, every other byte becomes ".".
std::string BytesToPrintable(const std::uint8_t* bytes, std::size_t length);

// 15 significant digits with the user's decimal separator.
std::string FormatFloat(double value);

// Each byte is the character of that code (Latin-1), written as UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

// The stored text of an ASCII entry with each byte as the character of its
// code, whatever the panel shows: the form that carries a text on into a
// saved file byte for byte. Out-of-line values come from RawData.
std::string AsciiEntryCharacters(const TTIFFTag& tag);
