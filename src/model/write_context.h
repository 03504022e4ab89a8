// The write context of a model: what its writers reach (the store, the parameter values, the
// input files, the format, the log), the field sink that fills the model's field table, and
// the reader's id-card forms.
#pragma once

#include "writer/core/context.h"

class KwdModel;

WriteContext ModelWriteContext(KwdModel& model);
