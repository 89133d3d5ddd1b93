// Several ports at once: one thread and one complete port run (port_update.h)
// for each, one console between them, Ctrl-C for all of them, and a summary.
#pragma once
#include <string>
#include <vector>

#include "cli_app.h"
#include "cli_options.h"
#include "record/run_record.h"
#include "shell/identity.h"

namespace orvanel::cli {

// The exit code of the batch (MostSeriousExitCode of its runs, or a usage error).
int RunBatch(const Options& options, const GeneratedImageSet& imageSet, WindowVariant variant,
             const CliEnvironment& env);

// The table printed at the end: a header and one row per run.
std::vector<std::string> SummaryTable(const std::vector<RunRecord>& records);

}  // namespace orvanel::cli
