#pragma once

// The pictures built into the program (text textures and the aged-film texture), held as
// Qt resources of the static library pellucor_textures and made by the material generator:
//   :/pellucor/textures/F1 … :/pellucor/textures/F18   texture k of the text texture effect
//   :/pellucor/textures/AgedFilm                       the 512 x 384 aged-film texture
// All are JPEG files; callers decode them with the codec layer.

#include <QByteArray>

namespace pellucor {

inline constexpr int kBuiltinTextureCount = 18;

// The JPEG bytes of built-in texture "F" + k (1 ≤ k ≤ 18); empty for any other k.
QByteArray textureJpeg(int k);

// The JPEG bytes of the aged-film texture.
QByteArray agedFilmJpeg();

} // namespace pellucor
