// Writes the UI art under <assets>/Resources/ as PNG (with a sprite file beside each 9-slice image) and
// the sounds as WAV. Usage: uiart <assets folder>
#include "Art.h"
#include "Sound.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uiart <assets folder>\n");
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "Resources";
    int failures = 0;
    auto prepare = [&](const std::filesystem::path& file) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    };
    for (const auto& piece : UiArt::AllPieces()) {
        UiArt::Image image(piece.width, piece.height);
        piece.paint(image);
        const auto file = root / (piece.path + ".png");
        prepare(file);
        if (!image.WritePng(file.string())) {
            std::fprintf(stderr, "uiart: could not write %s\n", file.string().c_str());
            ++failures;
        }
        // Art is drawn at twice the size it shows at; 9-slice images say where their borders are.
        std::ofstream meta(root / (piece.path + ".json"));
        const int b = piece.border;
        meta << "{\"border\": [" << b << ", " << b << ", " << b << ", " << b << "], \"pixelsPerUnit\": 2}\n";
        if (!meta) ++failures;
    }
    for (const auto& sound : UiArt::AllSounds()) {
        const auto file = root / (sound.path + ".wav");
        prepare(file);
        if (!UiArt::WriteWav(file.string(), sound.samples)) {
            std::fprintf(stderr, "uiart: could not write %s\n", file.string().c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
