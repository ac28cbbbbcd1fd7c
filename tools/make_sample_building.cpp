// Writes the sample building database used by the tests and the demo.
//
//   make_sample_building [--replace] [--older VERSION] PATH
#include "lib/generator_tool.h"
#include "lib/sample_building.h"

int main(int argc, char** argv) {
  return tools::RunGeneratorTool(argc, argv, "make_sample_building", tools::WriteSampleBuilding,
                                 tools::WriteOlderSampleBuilding);
}
