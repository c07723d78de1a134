// The conversion run: every file of one selection converted, each as the
// conversion of a single bitmap always was, then one delete question, one
// report and the first JPEG opened.
#pragma once

#include "app/job_join.h"
#include "settings/settings.h"

namespace tovaki {

// Converts the files join hands out: the owner's own at once on this thread,
// the others on both cores as they arrive, with a progress window when the
// job takes longer than a second (shown once the owner's own file is done).
// Returns the exit code: 0, or 1 when a file of several failed. A job of one file is
// the single conversion it has always been: its error is raised to the
// caller, after the clean-up, before anything is deleted, reported or
// opened.
int RunJob(JobJoin& join, const TConversionSettings& settings);

}  // namespace tovaki
