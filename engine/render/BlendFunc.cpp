/*
 * Defines the ready-made pairs of source and destination blend factors.
 */
#include "engine/render/BlendFunc.h"

namespace engine {

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{Factor::ONE, Factor::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{Factor::SRC_ALPHA, Factor::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{Factor::SRC_ALPHA, Factor::ONE};
const BlendFunc BlendFunc::DISABLE{Factor::ONE, Factor::ZERO};
// Source colour adds nothing; source alpha 1 clears the destination, alpha 0 leaves it.
const BlendFunc BlendFunc::ERASE{Factor::ZERO, Factor::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE_PREMULTIPLIED{Factor::ONE, Factor::ONE};

}  // namespace engine
