// Writes the template of the temporary report database.
//
//   make_report_template [--replace] PATH
#include <stdexcept>

#include "lib/generator_tool.h"
#include "lib/report_template.h"

int main(int argc, char** argv) {
  return tools::RunGeneratorTool(argc, argv, "make_report_template", tools::WriteReportTemplate,
                                 [](const QString&, const QString&) {
                                   throw std::invalid_argument("the report template has no older layout");
                                 });
}
