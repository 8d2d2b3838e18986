#include "highlight/KeywordList.h"

#include "util/TextFile.h"
#include "util/StrUtils.h"

#include <algorithm>
#include <numeric>

int TKeywordList::Compare(std::string_view a, std::string_view b)
{
    return CompareTextAscii(a, b);
}

bool TKeywordList::Find(std::string_view text, int& index) const
{
    const auto it = std::lower_bound(FItems.begin(), FItems.end(), text,
                                     [](const std::string& entry, std::string_view t) { return Compare(entry, t) < 0; });
    index = static_cast<int>(it - FItems.begin());
    return it != FItems.end() && Compare(*it, text) == 0;
}

bool TKeywordList::Add(std::string_view entry)
{
    int index = 0;
    if (Find(entry, index)) return false;
    FItems.insert(FItems.begin() + index, std::string(entry));
    return true;
}

void TKeywordList::Assign(const std::vector<std::string>& lines)
{
    // The same result as adding one by one, without shifting the list for every line:
    // a stable sort keeps lines that compare equal in the order they were given, so the
    // first of each run is the one that adding one by one would keep.
    std::vector<size_t> order(lines.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const auto before = [&](size_t a, size_t b) { return Compare(lines[a], lines[b]) < 0; };
    // Lists come sorted as a rule (the defaults, a list the program saved): then the sort
    // would change nothing, and checking costs a fraction of it.
    if (!std::is_sorted(order.begin(), order.end(), before)) std::stable_sort(order.begin(), order.end(), before);
    FItems.clear();
    FItems.reserve(lines.size());
    for (const size_t i : order)
        if (FItems.empty() || Compare(FItems.back(), lines[i]) != 0) FItems.push_back(lines[i]);
}

std::string TKeywordList::Text() const
{
    return JoinTextLines(FItems);
}

void TKeywordList::SetText(std::string_view text)
{
    Assign(SplitTextLines(text));
}
