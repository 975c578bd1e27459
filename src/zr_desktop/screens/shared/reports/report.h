#pragma once

#include "zr_api/types/reports.h"
#include "zr_desktop/screens/screen.h"

namespace zr_desktop::screens::reports {

/// Figures that stay in sight while newer ones load. When that load fails they stay only if they answer the same
/// question: otherwise they would pose as its result.
template <class T, class Question = zr_api::ReportFilters>
struct Report : Loadable<T> {
  Question asked;
  Question answered;

  bool take(Reply<T>& reply) {
    if (!Loadable<T>::take(reply)) return false;
    if (this->error && asked != answered) this->value.reset();
    answered = asked;
    return true;
  }
};

}  // namespace zr_desktop::screens::reports
