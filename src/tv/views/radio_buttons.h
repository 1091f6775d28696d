#pragma once

#include "tv/views/cluster.h"

namespace tv {

// Items of which exactly one is chosen, "(*)": Value is its index; a press
// or moving onto an item chooses it.
class TRadioButtons : public TCluster {
 public:
  using TCluster::TCluster;

  void Draw() override;
  bool Mark(int item) const override;
  void Press(int item) override;
  void MovedTo(int item) override;
};

}  // namespace tv
