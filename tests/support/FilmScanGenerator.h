#pragma once
// Synthetic film scans with a known exposed frame, for the frame finder's
// tests and its evaluation. Everything is drawn from the recipe's seed, so a
// recipe always gives the same scan.
#include <cstdint>
#include <string>
#include <vector>

enum class TFilmKind { ColourNegative, BlackWhiteNegative, Slide };
enum class TFilmFormat { Film35, HalfFrame, Panoramic, Medium645, Medium66, Medium67, Medium69 };
enum class THolder { Black, OpenGate };
// Window: a picture of a window or a door in a flat wall, the frame's look-alike.
enum class TScene { Landscape, City, Texture, Night, Thin, Window };

struct TScanRecipe {
    std::uint32_t Seed = 1;
    TFilmKind Kind = TFilmKind::ColourNegative;
    TFilmFormat Format = TFilmFormat::Film35;
    THolder Holder = THolder::Black;
    TScene Scene = TScene::Texture;
    bool Framed = true;           // false: the scan is already cut to the picture
    std::int32_t LongSide = 600;  // pixels along the scan's longer side
    std::int32_t Samples = 3;     // 1, 3 or 4 (the fourth is infrared)
    double TiltDegrees = 0;
    double FrameShareX = 0.8;  // the film frame's share of the scan, each way
    double FrameShareY = 0.8;
    double OffsetX = 0, OffsetY = 0;  // the frame centre's shift, as a share of the scan
    bool NeighbourLeft = true, NeighbourRight = true;
    bool Blemishes = true;  // dust, hairs and scratches
    bool Portrait = false;  // the scan is turned a quarter clockwise
    // A strip scan: this many whole frames along each strip (0: one frame as above), the
    // strips side by side, the ends of the strips cut by the scan's border.
    std::int32_t StripFrames = 0;
    std::int32_t Strips = 1;
    std::int32_t BlankFrame = -1;  // this frame of every strip left unexposed
    double GapJitter = 0;          // frames off their even spacing, as a share of the gap
    bool MixedExposure = false;    // frames under- and over-exposed beside normal ones
    bool Inverted = false;         // shown as a positive: black base, bright sprocket holes
    bool EdgePrint = false;        // letters and marks outside the sprocket holes
    // A camera scan of one frame: a holder's window this many millimetres wider than the frame on
    // every side (0: none), so only a thin band of base shows; sprocket holes peeking into that band;
    // the frame's width growing by this share from its top to its bottom (perspective); one side's
    // picture fading into the base over the first half of its length (0 left, 1 right, 2 top, 3 bottom).
    // Without a frame, the window shows bare base.
    double BaseBand = 0;
    bool SprocketPeek = false;
    double Keystone = 0;
    std::int32_t FadeSide = -1;
};

// One whole exposed frame: centre, size and clockwise tilt, continuous pixels.
struct TFrameTruth {
    double CentreX = 0, CentreY = 0, SizeX = 0, SizeY = 0;
    std::int32_t Strip = 0;  // reading order of the strips
    // The axis-aligned rectangle inside it, image pixels.
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

struct TFilmScan {
    std::vector<std::uint16_t> Samples;
    std::int32_t Width = 0, Height = 0, SamplesPerPixel = 0;
    std::uint16_t Photometric = 2;
    bool HasFrame = false;
    // The axis-aligned rectangle inside the exposed frame, image pixels.
    std::int32_t Left = 0, Top = 0, FrameWidth = 0, FrameHeight = 0;
    // The exposed frame itself: centre, size and clockwise tilt, continuous pixels.
    double CentreX = 0, CentreY = 0, SizeX = 0, SizeY = 0, Tilt = 0;
    // Every whole frame in order along the film; for a single frame, that frame.
    std::vector<TFrameTruth> Frames;
};

// A recipe with every choice drawn from the seed; framed decides the kind of case.
TScanRecipe RandomRecipe(std::uint32_t seed, std::int32_t longSide, bool framed);
// A camera scan of one frame in a holder or on a light box, every choice drawn from the seed.
TScanRecipe RandomCameraRecipe(std::uint32_t seed, std::int32_t longSide, bool framed);
// A strip scan with every choice drawn from the seed.
TScanRecipe RandomStripRecipe(std::uint32_t seed, std::int32_t longSide);
TFilmScan GenerateFilmScan(const TScanRecipe& recipe);
// True when the point lies inside the tilted exposed frame.
bool InsideExposedFrame(const TFilmScan& scan, double x, double y);
// "colour negative / 35 mm / night" and the like, for the evaluation's tables.
std::string KindName(const TScanRecipe& recipe);
std::string FormatName(TFilmFormat format);
std::string SceneName(TScene scene);
