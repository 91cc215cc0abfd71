#pragma once

#include "gui/editors/form/formfield.h"

class QWidget;

namespace gvt {

class BindingTable;
class FormBuilder;

// The User editor's fields: the General, Maps, Worn Items and Misc tabs, and
// the three pages of ability slots.
FormTable userForm();
FormTable userAbilityForm();
// Binds the boxes the tables leave to the editor (names, titles, the
// suicide pass, experience, magic resistance) and puts column headings over
// the tables of boxes.
void bindUserFields(QWidget& owner, BindingTable& bindings, const FormBuilder& built);

} // namespace gvt
