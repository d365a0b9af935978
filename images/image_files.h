#pragma once
// Picture files: choosing one from a wildcard pattern (at random or in
// turn), numbered animation frames (name.1, name.2, ...), and loading any
// file the program can read into a picture.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "images/dib.h"

namespace lumio {

// The extension of a path with its dot: from the last "." that no blank and
// no path separator follows, to the end; empty when there is none.
std::string_view FileExtension(std::string_view path);

// Patterns name a folder and a file name that may hold the wildcards '*' and
// '?' ("/pictures/*.jpg"); a pattern that names a folder means every file in
// it. Matches are plain files (never folders), in the order the file system
// lists them, each given as the pattern's folder joined to its name.
int32_t CountMatchingFiles(std::string_view pattern);
// The index-th match (from 0); false when there is none.
bool GetMatchingFile(std::string_view pattern, std::string& out, int32_t index);
// A match at random (rand mod count) or the one after the last picked,
// wrapping round; the choice is remembered for the whole process (the next
// pick in turn follows it, whichever pattern it came from). False, and `out`
// empty, when nothing matches.
bool PickMatchingFile(std::string_view pattern, std::string& out, bool random);
// The index remembered by PickMatchingFile (0 at start).
int32_t lastPickedFileIndex();
void setLastPickedFileIndex(int32_t index);

// Where a numbered animation stands: the frame number to show next and the
// direction it runs (+1 or -1). The frames run 1, 2, ..., N, N, N - 1, ...,
// 1, 1, 2, ...: each end is shown twice.
struct AnimationPosition {
    int32_t frame = 1;
    int32_t step = 1;
};

// Loads a picture chosen by PickMatchingFile (files are only read):
// - a match ending in ".1" is a numbered animation: its frame at `animation`
//   (none: no picture) is loaded as a BMP file, and the position moves on;
// - ".bmp", ".dib" and ".rle" load as BMP files;
// - anything else is decoded by its content (BMP, PNG, JPEG, GIF), and
//   failing that by the system's graphics filter for its extension.
// Extensions are compared without regard to case. No picture when nothing
// matches or the file does not read.
std::optional<Dib> LoadImageFile(std::string_view pattern, bool random, AnimationPosition* animation = nullptr);

} // namespace lumio
