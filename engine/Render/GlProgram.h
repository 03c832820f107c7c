#pragma once
// Builds a GL shader program from GLSL bodies written for both GL 3.3 core and GLES 3.0: the right
// #version line goes in front. A compile or link failure logs its driver message and answers 0.
#include <string_view>

namespace Engine::Gl {

// The #version line for the current context.
const char* ShaderHeader();

unsigned BuildProgram(std::string_view what, std::string_view vertexBody, std::string_view fragmentBody);

}  // namespace Engine::Gl
