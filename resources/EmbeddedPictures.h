#pragma once
// The program's pictures as pixels compiled into it. The source holding them is written at
// build time from the PNGs under resources/images, so that start-up decodes no file and
// loads no image plugin.
#include <cstdint>
#include <string_view>

struct TEmbeddedPicture {
    std::string_view name; // the PNG's name without ".png", e.g. "0-run@2x"
    int width;
    int height;
    const std::uint32_t* pixels; // width * height values 0xAARRGGBB, row by row
};

// The picture of that name, or nullptr if the program holds none.
const TEmbeddedPicture* FindEmbeddedPicture(std::string_view name);
