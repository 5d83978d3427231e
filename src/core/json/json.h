#pragma once
// The JSON layer of every persisted record and web answer.
//
// A record is a plain struct whose member initializers are its defaults, plus one field table:
//
//   // header
//   struct ProjectView {
//       double yaw_deg = 0.0;
//       double pitch_deg = 0.0;
//       double roll_deg = 0.0;
//       double hfov_deg = 0.0;
//       double lens = 0.0;
//       bool operator==(const ProjectView&) const = default;
//   };
//   const json::RecordSpec<ProjectView>& record_spec(const ProjectView*);
//
//   // source
//   const json::RecordSpec<ProjectView>& record_spec(const ProjectView*) {
//       using json::field;
//       using enum json::Missing;
//       static const json::RecordSpec<ProjectView> spec{"ProjectView", {
//           field<&ProjectView::yaw_deg>("yaw_deg"),
//           field<&ProjectView::pitch_deg>("pitch_deg"),
//           field<&ProjectView::roll_deg>("roll_deg", defaulted),
//           field<&ProjectView::hfov_deg>("hfov_deg"),
//           field<&ProjectView::lens>("lens", defaulted),
//       }};
//       return spec;
//   }
//
// The table's order is the key order of the writer and the element order of the array form.
// Each row gives the key, the missing-key rule (Missing), the written rule (Written), an optional
// alias key, and optionally a codec other than the one the member's type selects. Nested records,
// lists, optionals, maps and enumerations (enum_table.h) compose by their member types.
//
//   json::read_document<ProjectView>(text)  -> ReadResult<ProjectView> (errors with line/column)
//   json::read_tree<ProjectView>(value)     -> ReadResult<ProjectView> (parsed-tree path)
//   json::write_document(view)              -> Result<std::string> (pretty, no final line feed)
//
// Lower layers: Reader (pull tokens), Writer (pretty output), Value (order-keeping tree),
// number_format.h (float texts), date_time.h (RFC 3339).
#include "core/json/codec.h"
#include "core/json/date_time.h"
#include "core/json/enum_table.h"
#include "core/json/error.h"
#include "core/json/number_format.h"
#include "core/json/reader.h"
#include "core/json/record.h"
#include "core/json/tree_reader.h"
#include "core/json/value.h"
#include "core/json/writer.h"
