/*
 * On Linux the platform runner is a default ScriptedProcessRunner.
 */
#include "delivery/process_runner.h"

#include "delivery/scripted_process_runner.h"

namespace delivery {

std::unique_ptr<IProcessRunner> MakeProcessRunner() {
  return std::make_unique<ScriptedProcessRunner>();
}

}  // namespace delivery
