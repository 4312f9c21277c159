#pragma once
// The pieces of the output tag set that tests reach directly: the processing
// note with the clock passed in, and the rule that merges it with the note
// the source already had.
#include <string>

#include "CropTIFFUnit.h"

// A local time to the millisecond, as the note shows it.
struct TNoteTime {
    int Year = 0, Month = 0, Day = 0;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

TNoteTime CurrentNoteTime();

// "Vellora v<version>, trimmed by <100 - remaining, one decimal, '.'>% at
// <yyyy-mm-dd hh:nn:ss.zzz with the given time separator>".
std::string FormatProcessingNote(const std::string& versionText, double cropRemainingPercent, const TNoteTime& time,
                                 const std::string& timeSeparator);

// The ProcessingSoftware text: this program's earlier note is replaced,
// whatever other programs wrote stays behind " | ". Empty: no earlier note.
std::string CombineProcessingNotes(const std::string& newNote, const std::string& existingNote);

// PrepareTagsForSaving at a given time, with the note's time separator.
TTIFFTagList PrepareTagsForSavingAt(const TTIFFTagList& originalTags, int newHeight, bool preserveOriginalOrientation,
                                    double cropRemainingPercent, const TNoteTime& now,
                                    const std::string& timeSeparator);

// Makes the image directory's BitsPerSample, Compression and
// SamplesPerPixel entries say what the writer writes: 16 bits, none,
// samplesPerPixel. An entry that cannot be written as it stands or says
// otherwise is dropped (a damaged source may repeat an entry, and the reader
// took another one) and replaced by the writer's own; otherwise the saved
// file could not be read back. Where `source` has no such entry in its
// image directory, none is added: a missing one means its default, which
// is what is written. A compressed source's Predictor entry is dropped.
void DescribeWrittenSamples(TTIFFTagList& tags, const TTIFFTagList& source, int samplesPerPixel, bool isBigEndian);

// Sets an EXIF PixelXDimension or PixelYDimension entry to a new size.
void SetPixelDimension(TTIFFTag& tag, std::int32_t value);
