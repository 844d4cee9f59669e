// Whether a column's new type holds every value of its old one.
#pragma once

#include "zdm/model.h"

namespace zdm::diff {

enum class TypeChange {
    None,     // the same type text
    Wider,    // every old value fits: a longer text, more digits, a larger integer
    Narrower, // some old value may not fit, or the conversion may fail
};

TypeChange typeChange(const Model& old_model, const EntityAttribute& before, const Model& new_model,
                      const EntityAttribute& after);

} // namespace zdm::diff
