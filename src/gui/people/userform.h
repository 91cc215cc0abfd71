#pragma once

#include "gui/editors/form/formfield.h"

#include <functional>

namespace gvt {

// The User editor's fields: the General, Maps, Worn Items and Misc tabs, and
// the three pages of ability slots. The names, titles, suicide pass,
// experience and magic resistance are bound by the kind's rules; the Clear
// All buttons under the worn items and the effects run `clearWorn` and
// `clearEffects`.
FormTable userForm(std::function<void()> clearWorn, std::function<void()> clearEffects);
FormTable userAbilityForm();

} // namespace gvt
