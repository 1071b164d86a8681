#include "program/program_lists.h"

namespace lc {

void deleteProgramItem(ProgramTable& table, TheDateAndTime* windows, int i) {
    if (i < 0 || i >= table.count)
        return;
    for (int k = i; k + 1 < table.count; ++k) {
        ProgramItem& to = table.items[size_t(k)];
        const ProgramItem& from = table.items[size_t(k + 1)];
        const uint8_t keepArabe = to.english_arabe;
        const int32_t keepFamily = to.GBHDarray;
        to = from;
        to.english_arabe = keepArabe;
        to.GBHDarray = keepFamily;
        to.caption = renumberedCaption(from.caption, k + 1);
        if (windows)
            windows->copyEntry(k + 1, k);
    }
    --table.count;
    table.items[size_t(table.count)] = ProgramItem{};
}

bool appendProgramItem(ProgramTable& table, ProgramKind kind, ProgramItem item, const QString& label) {
    if (table.count >= programCapacity(kind))
        return false;
    item.caption = itemCaption(table.count + 1, label);
    table.items[size_t(table.count)] = std::move(item);
    ++table.count;
    return true;
}

}  // namespace lc
