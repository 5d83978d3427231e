// Excel 97-2003 workbooks (xls, xla) and the Excel 5 files before them: the BIFF records of the
// workbook stream, read once xls_structure has checked every length they hold.
#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>
#include <unicode/unistr.h>
#include <unordered_map>

#include "core/text_helpers.h"
#include "telemetry/importers/file_read.h"
#include "telemetry/importers/spreadsheet/little_endian.h"
#include "telemetry/importers/spreadsheet/workbook.h"
#include "telemetry/importers/spreadsheet/xls_structure.h"

namespace corvanta::telemetry::spreadsheet {

namespace {

namespace rt {
constexpr std::uint16_t kEof = 0x000A, kCodePage = 0x0042, kDateMode = 0x0022, kFormat = 0x041E, kXf = 0x00E0,
                        kBoundSheet = 0x0085, kSst = 0x00FC, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD, kLabel = 0x0204,
                        kRString = 0x00D6, kLabelSst = 0x00FD, kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207;
}  // namespace rt

constexpr std::uint16_t kWorksheet = 0;
// Days from 1899-12-30 to 1904-01-01: a 1904 workbook's serials count from the later day.
constexpr double k1904Days = 1462.0;

// Excel 5 text is bytes of the workbook's code page; a page the converter lacks reads as
// Windows Latin 1, which most such files are.
std::string utf8_from_code_page(std::u16string_view units, std::uint16_t code_page) {
    std::string bytes(units.begin(), units.end());
    std::string name;
    switch (code_page) {
        case 367: name = "US-ASCII"; break;
        case 10000:
        case 32768: name = "macintosh"; break;
        case 32769: name = "windows-1252"; break;
        default: name = "cp" + std::to_string(code_page); break;
    }
    icu::UnicodeString text(bytes.data(), static_cast<std::int32_t>(bytes.size()), name.c_str());
    if (text.isBogus()) text = icu::UnicodeString(bytes.data(), static_cast<std::int32_t>(bytes.size()), "windows-1252");
    std::string out;
    text.toUTF8String(out);
    return out;
}

struct Sheet {
    std::string name;
    std::size_t offset;  // of its BOF in the stream
};

bool is_bof(std::uint16_t type) { return type == 0x0809 || type == 0x0409 || type == 0x0209 || type == 0x0009; }

class XlsWorkbook final : public Workbook {
public:
    explicit XlsWorkbook(XlsRecords records) : records_(std::move(records)) { read_globals(); }

    std::vector<std::string> sheet_names() const override {
        std::vector<std::string> names;
        for (const Sheet& s : sheets_) names.push_back(s.name);
        return names;
    }

    tl::expected<Range, std::string> read_sheet(std::size_t index) override {
        if (index >= sheets_.size()) return tl::unexpected(std::string("no such worksheet"));
        const std::vector<XlsRecord>& recs = records_.records;
        const auto at = std::lower_bound(recs.begin(), recs.end(), sheets_[index].offset,
                                         [](const XlsRecord& r, std::size_t offset) { return r.offset < offset; });
        if (at == recs.end() || at->offset != sheets_[index].offset || !is_bof(at->type))
            return tl::unexpected(std::string("the worksheet does not begin where the workbook places it"));
        CellBudget budget(records_.stream->size());
        std::unordered_map<std::uint32_t, SharedText> shared;
        std::vector<CellAt> cells;
        int depth = 0;  // charts embedded in a sheet bring their own BOF..EOF
        for (auto r = at; r != recs.end(); ++r) {
            if (is_bof(r->type)) ++depth;
            if (r->type == rt::kEof && --depth == 0) break;
            if (depth != 1) continue;
            auto made = cells_of(*r, std::span(r + 1, recs.end()), shared, budget, cells);
            if (!made) return tl::unexpected(made.error());
        }
        return make_range(std::move(cells), budget);
    }

private:
    void read_globals() {
        const std::vector<XlsRecord>& recs = records_.records;
        std::unordered_map<std::uint16_t, bool> custom_dates;
        std::vector<std::uint16_t> xf_formats;
        for (std::size_t i = 0; i < recs.size() && recs[i].type != rt::kEof; ++i) {
            const XlsRecord& r = recs[i];
            const std::string_view b = r.body;
            switch (r.type) {
                case rt::kCodePage: code_page_ = read_le16(b, 0); break;
                case rt::kDateMode: date1904_ = b.size() >= 2 && read_le16(b, 0) == 1; break;
                case rt::kFormat:
                    if (auto code = xls_record_text(b, 2, records_.biff8 ? 2 : 1, records_.biff8))
                        custom_dates[read_le16(b, 0)] = is_date_format_code(text_of(*code));
                    break;
                case rt::kXf: xf_formats.push_back(b.size() >= 4 ? read_le16(b, 2) : 0); break;
                case rt::kBoundSheet:
                    if (static_cast<unsigned char>(b[5]) == kWorksheet)
                        if (auto name = xls_record_text(b, 6, 1, records_.biff8))
                            sheets_.push_back({text_of(*name), read_le32(b, 0)});
                    break;
                case rt::kSst: shared_ = std::move(records_.shared_strings); break;
                default: break;
            }
        }
        for (const std::uint16_t format : xf_formats) {
            const auto custom = custom_dates.find(format);
            date_xf_.push_back(custom != custom_dates.end() ? custom->second : is_date_format_id(format));
        }
    }

    std::string text_of(std::u16string_view units) const {
        return records_.biff8 ? utf8_from_utf16(units) : utf8_from_code_page(units, code_page_);
    }

    Cell number(std::string_view body, std::size_t xf_at, double v) const {
        const std::uint16_t xf = read_le16(body, xf_at);
        if (xf < date_xf_.size() && date_xf_[xf]) return Cell::date_time(date1904_ ? v + k1904Days : v);
        return Cell::from_float(v);
    }

    // The cells one record fills; the records `after` it are read for the text a
    // string formula leaves in the STRING record that follows it.
    tl::expected<void, std::string> cells_of(const XlsRecord& r, std::span<const XlsRecord> after,
                                             std::unordered_map<std::uint32_t, SharedText>& shared, CellBudget& budget,
                                             std::vector<CellAt>& cells) const {
        const std::string_view b = r.body;
        const auto put = [&](std::uint32_t column, Cell cell) -> tl::expected<void, std::string> {
            if (!budget.spend_cells(1)) return tl::unexpected(std::string("sheet has too many cells"));
            cells.push_back({read_le16(b, 0), column, std::move(cell)});
            return {};
        };
        const auto text = [&](std::string s) -> tl::expected<void, std::string> {
            if (!budget.spend(s.size())) return tl::unexpected(std::string("sheet has too much text"));
            return put(read_le16(b, 2), Cell::from_text(std::move(s)));
        };
        switch (r.type) {
            case rt::kNumber: {
                if (b.size() < 14) return {};
                double v;
                std::memcpy(&v, b.data() + 6, 8);  // little-endian host
                return put(read_le16(b, 2), number(b, 4, v));
            }
            case rt::kRk:
                if (b.size() < 10) return {};
                return put(read_le16(b, 2), number(b, 4, rk_number(read_le32(b, 6))));
            case rt::kMulRk: {
                if (b.size() < 6) return {};
                const std::uint32_t first = read_le16(b, 2);
                for (std::size_t k = 0; 4 + 6 * k + 6 <= b.size(); ++k)
                    if (auto done =
                            put(first + static_cast<std::uint32_t>(k), number(b, 4 + 6 * k, rk_number(read_le32(b, 6 + 6 * k))));
                        !done)
                        return done;
                return {};
            }
            case rt::kLabelSst: {
                const std::uint32_t i = read_le32(b, 6);
                if (i >= shared_.size()) return {};
                auto it = shared.find(i);
                if (it == shared.end()) {
                    if (!budget.spend(shared_[i].size())) return tl::unexpected(std::string("sheet has too much text"));
                    it = shared.emplace(i, SharedText(std::string(shared_[i]))).first;
                }
                return put(read_le16(b, 2), Cell::from_text(it->second));
            }
            case rt::kLabel:
            case rt::kRString: {
                const auto units = xls_record_text(b, 6, 2, records_.biff8 && r.type == rt::kLabel);
                if (!units) return {};
                return text(text_of(*units));
            }
            case rt::kBoolErr: {
                if (b.size() < 8) return {};
                const auto value = static_cast<std::uint8_t>(b[6]);
                return put(read_le16(b, 2), b[7] == 0 ? Cell::from_bool(value != 0) : Cell::error_code(value));
            }
            case rt::kFormula: return formula(r, after, put, text);
            default: return {};
        }
    }

    // A formula's cached result: a number, or (0xFFFF in its last two bytes) a string, a
    // boolean, an error or nothing, by its first byte.
    template <typename Put, typename Text>
    tl::expected<void, std::string> formula(const XlsRecord& r, std::span<const XlsRecord> after, Put& put, Text& text) const {
        const std::string_view b = r.body;
        if (b.size() < 20) return {};
        if (read_le16(b, 12) != 0xFFFF) {
            double v;
            std::memcpy(&v, b.data() + 6, 8);
            return put(read_le16(b, 2), number(b, 4, v));
        }
        switch (static_cast<std::uint8_t>(b[6])) {
            case 0: {
                // The text is in the STRING record after it (shared and array formulas may come between).
                for (const XlsRecord& s : after.first(std::min<std::size_t>(after.size(), 4))) {
                    if (s.type != rt::kString) continue;
                    const auto units = xls_record_text(s.body, 0, 2, records_.biff8);
                    return units ? text(text_of(*units)) : tl::expected<void, std::string>{};
                }
                return {};
            }
            case 1: return put(read_le16(b, 2), Cell::from_bool(b[8] != 0));
            case 2: return put(read_le16(b, 2), Cell::error_code(static_cast<std::uint8_t>(b[8])));
            default: return {};
        }
    }

    XlsRecords records_;
    std::vector<Sheet> sheets_;
    XlsSharedStrings shared_;
    std::vector<bool> date_xf_;
    std::uint16_t code_page_ = 1252;
    bool date1904_ = false;
};

}  // namespace

tl::expected<std::unique_ptr<Workbook>, std::string> open_xls(const std::filesystem::path& path) {
    auto bytes = read_file_bytes(path, false);
    if (!bytes) return tl::unexpected(bytes.error());
    auto records = read_xls_records(*bytes);
    if (!records) return tl::unexpected("not a readable Excel 97-2003 workbook (" + records.error() + ")");
    return std::unique_ptr<Workbook>(std::make_unique<XlsWorkbook>(std::move(*records)));
}

}  // namespace corvanta::telemetry::spreadsheet
