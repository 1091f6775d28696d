#pragma once

#include "tv/views/cluster.h"

namespace tv {

// Items each on or off, "[X]": bit i of Value is item i; a press turns it
// over.
class TCheckBoxes : public TCluster {
 public:
  using TCluster::TCluster;

  void Draw() override;
  bool Mark(int item) const override;
  void Press(int item) override;
};

}  // namespace tv
