#pragma once
namespace vyn {

enum class FadeState { None = 0, FadeIn = 1, FadeOut = 2 };

}  // namespace vyn
