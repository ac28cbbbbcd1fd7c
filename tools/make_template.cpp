// Writes the template building database.
//
//   make_template [--replace] [--older VERSION] PATH
#include "lib/generator_tool.h"
#include "lib/template_builder.h"

int main(int argc, char** argv) {
  return tools::RunGeneratorTool(argc, argv, "make_template", tools::WriteTemplate, tools::WriteOlderTemplate);
}
