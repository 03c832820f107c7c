// Writes every block and instrument texture under <assets>/Resources/. Usage: blockart <assets folder>
#include "Art.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>

// Paints each entry of AllArt onto a fresh canvas and writes it as a PNG, making its folder first.
// A failed write is reported and counted but does not stop the rest; the exit code is 1 if any
// failed and 2 for bad arguments.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: blockart <assets folder>\n");
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "Resources";
    int failures = 0;
    for (const auto& art : BlockArt::AllArt()) {
        BlockArt::Canvas canvas;
        art.paint(canvas);
        const auto folder = root / art.folder;
        // A failure here does not throw; it shows up as the write below failing.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const auto file = folder / (art.name + ".png");
        const auto rgba = canvas.Rgba();
        if (!stbi_write_png(file.string().c_str(), BlockArt::Canvas::Size, BlockArt::Canvas::Size, 4,
                            rgba.data(), BlockArt::Canvas::Size * 4)) {
            std::fprintf(stderr, "blockart: could not write %s\n", file.string().c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
