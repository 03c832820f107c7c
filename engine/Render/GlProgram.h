#pragma once
// Builds a GL shader program from GLSL bodies written for both GL 3.3 core and GLES 3.0: the right
// #version line goes in front. A compile or link failure logs its driver message and answers 0.
// Programs compile in a context of their own that shares objects with the current one, kept for the
// builds that follow until ReleaseCompiler (the driver's compiler then lets go of its memory).
#include <string_view>

namespace Engine::Gl {

// The #version line for the current context.
const char* ShaderHeader();

unsigned BuildProgram(std::string_view what, std::string_view vertexBody, std::string_view fragmentBody);

// Ends the compile context, if any; the renderers call it before their first draw, and before they go.
void ReleaseCompiler();

}  // namespace Engine::Gl
