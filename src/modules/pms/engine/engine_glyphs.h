#pragma once

// The icon-font glyphs the booking engine and translations pages draw, beside those of
// core/kit/icons.h.

namespace EngineGlyph {
inline constexpr char32_t sliders = 0xF1DE;
inline constexpr char32_t listCheck = 0xF0AE;
inline constexpr char32_t conciergeBell = 0xF0F3;
inline constexpr char32_t images = 0xF302;
inline constexpr char32_t tag = 0xF02B;
inline constexpr char32_t globe = 0xF0AC;
inline constexpr char32_t language = 0xF1AB;
inline constexpr char32_t comment = 0xF075;
inline constexpr char32_t paintBrush = 0xF1FC;
inline constexpr char32_t clock = 0xF017;
inline constexpr char32_t ban = 0xF05E;
inline constexpr char32_t gavel = 0xF0E3;
inline constexpr char32_t chartPie = 0xF200;
inline constexpr char32_t openNew = 0xF35D;
inline constexpr char32_t penToSquare = 0xF044;
} // namespace EngineGlyph
