#pragma once
// One job: its work runs on a new thread that frees itself; its result, or
// its failure, is handed to the user-interface thread, and the thread waits
// until that step has run. If the window is gone by then, nothing is handed
// over and the result is freed on the worker.
#include <functional>
#include <memory>
#include <utility>

#include "JobFailure.h"
#include "JobRegistry.h"
#include "UiHandOver.h"

using TUiStep = std::function<void()>;
using TFailureStep = std::function<void(const TJobFailure&)>;

// The work returns the step that installs its result. A failure of the work,
// or of that step, reaches onFailure on the user-interface thread. When no
// thread can be started, onFailure runs at once on the calling thread.
void StartBackgroundJob(std::shared_ptr<TUiHandOver> ui, EJobEnd end, std::function<TUiStep()> work,
                        TFailureStep onFailure);

template <class TResult>
void StartJob(std::shared_ptr<TUiHandOver> ui, EJobEnd end, std::function<TResult()> work,
              std::function<void(TResult&)> onSuccess, TFailureStep onFailure)
{
    StartBackgroundJob(
        std::move(ui), end,
        [work = std::move(work), onSuccess = std::move(onSuccess)]() -> TUiStep {
            auto result = std::make_shared<TResult>(work());
            return [result, onSuccess] { onSuccess(*result); };
        },
        std::move(onFailure));
}
