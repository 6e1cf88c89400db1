#include "arklist/engine/find/filter_run.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// Below this many members a thread costs more to start than it saves.
constexpr size_t MIN_MEMBERS_PER_THREAD = 32768;

// Testing one name costs about as much as finding the next match in a run
// of names, twice that when the match is there: a regular expression's
// search has a fixed cost per call that dwarfs the bytes it reads.
//
// So a block where more than one member in CANDIDATES_FOR_A_RUN holds a
// required substring (most of them likely not matching: a substring of one
// or two letters) is searched as one run, where the pattern can; and a run
// search that finds a match in more than one name in MATCHES_AGAINST_A_RUN,
// after the first RUN_TRIAL names of a block, tests the block's other names
// one by one instead.
constexpr size_t CANDIDATES_FOR_A_RUN = 3;
constexpr size_t MATCHES_AGAINST_A_RUN = 2;
constexpr size_t RUN_TRIAL = 64;

class Scan {
  public:
    Scan(const MemberIndex& index, const MemberMatcher& matcher, const FilterRunOptions& options)
        : index_(index), matcher_(matcher), options_(options) {}

    bool Stopped() {
        if (stopped_.load(std::memory_order_relaxed)) return true;
        if (options_.cancelled && options_.cancelled()) {
            stopped_.store(true, std::memory_order_relaxed);
            return true;
        }
        return false;
    }
    bool WasStopped() const { return stopped_.load(std::memory_order_relaxed); }

    // Marks the archives whose path matches; false when called off.
    bool MarkArchives() {
        const NamePattern* pattern = matcher_.Pattern();
        if (!pattern || !matcher_.ArchivePath()) return true;
        archiveHits_.assign(index_.ArchiveCount(), 0);
        for (uint32_t a = 0; a < index_.ArchiveCount(); ++a) {
            if (a % FILTER_BLOCK == 0 && Stopped()) return false;
            if (pattern->Matches(index_.MatchArchivePath(a), index_.FoldedArchivePath(a))) {
                archiveHits_[a] = 1;
                anyArchiveHit_ = true;
            }
        }
        return true;
    }

    // The members of [begin, end) that pass, into out; `pattern` is the
    // matcher's or a copy of it for this thread.
    void Range(const NamePattern* pattern, size_t begin, size_t end, std::vector<uint32_t>& out) {
        std::vector<uint32_t> found;
        for (size_t b = begin; b < end; b += FILTER_BLOCK) {
            if (Stopped()) return;
            Block(pattern, b, std::min(end, b + FILTER_BLOCK), found, out);
        }
    }

  private:
    bool Fields(size_t m) const { return matcher_.PassesFields(index_, static_cast<uint32_t>(m)); }
    bool Name(const NamePattern& p, size_t m) const {
        const auto member = static_cast<uint32_t>(m);
        return p.Matches(index_.MatchName(member), index_.FoldedName(member));
    }

    // The members of [begin, end) whose text holds one of the required
    // substrings, in order.
    void FindRequired(const NamePattern& p, size_t begin, size_t end,
                      std::vector<uint32_t>& found) const {
        found.clear();
        const TextColumn& column = p.InFolded() ? index_.FoldedNames() : index_.Names();
        const uint64_t from = column.Start(begin);
        const std::string_view region = column.Bytes().substr(from, column.Start(end) - from);
        for (const SubstringFinder& finder : p.Required()) {
            size_t at = 0, text = begin;
            while (true) {
                const size_t hit = finder.Find(region, at);
                if (hit == std::string_view::npos) break;
                text = column.TextAt(from + hit, text);
                // A needle with a line feed could run on into the next text.
                if (from + hit + finder.Needle().size() < column.Start(text + 1)) {
                    found.push_back(static_cast<uint32_t>(text));
                }
                at = column.Start(text + 1) - from;
                if (at >= region.size()) break;
            }
        }
        if (p.Required().size() > 1) {
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
        }
    }

    // The members of [begin, end) that pass the fields and whose name
    // matches, found by searching the block's names as one run.
    void SearchRun(const NamePattern& p, size_t begin, size_t end,
                   std::vector<uint32_t>& hits) const {
        const TextColumn& column = index_.Names();
        const uint64_t from = column.Start(begin);
        const std::string_view run = column.Bytes().substr(from, column.Start(end) - from);
        size_t at = 0, text = begin;
        while (at < run.size()) {
            const size_t hit = p.FindInRun(run, at);
            // An empty match after the last line feed is the next block's.
            if (hit == std::string_view::npos || hit >= run.size()) break;
            text = column.TextAt(from + hit, text);
            if (Fields(text)) hits.push_back(static_cast<uint32_t>(text));
            ++text;
            const size_t tried = text - begin;
            if (tried >= RUN_TRIAL && hits.size() * MATCHES_AGAINST_A_RUN > tried) {
                for (; text < end; ++text) {
                    if (Fields(text) && Name(p, text)) hits.push_back(static_cast<uint32_t>(text));
                }
                break;
            }
            at = column.Start(text) - from;
        }
    }

    // The members of [begin, end) that pass the fields and whose name
    // matches, in order.
    void NameHits(const NamePattern& p, size_t begin, size_t end,
                  std::vector<uint32_t>& hits) const {
        const bool runs = p.SearchesRuns() && !index_.Names().HoldsLineFeeds();
        if (!p.Required().empty()) {
            FindRequired(p, begin, end, hits);
            if (p.RequiredSuffices()) {
                std::erase_if(hits, [&](uint32_t m) { return !Fields(m); });
                return;
            }
            if (!runs || hits.size() * CANDIDATES_FOR_A_RUN <= end - begin) {
                std::erase_if(hits, [&](uint32_t m) { return !Fields(m) || !Name(p, m); });
                return;
            }
        }
        hits.clear();
        if (runs) {
            SearchRun(p, begin, end, hits);
            return;
        }
        for (size_t m = begin; m < end; ++m) {
            if (Fields(m) && Name(p, m)) hits.push_back(static_cast<uint32_t>(m));
        }
    }

    void Block(const NamePattern* p, size_t begin, size_t end, std::vector<uint32_t>& hits,
               std::vector<uint32_t>& out) const {
        if (!p) {
            for (size_t m = begin; m < end; ++m) {
                if (Fields(m)) out.push_back(static_cast<uint32_t>(m));
            }
            return;
        }
        NameHits(*p, begin, end, hits);
        if (!anyArchiveHit_) {
            out.insert(out.end(), hits.begin(), hits.end());
            return;
        }
        // A member of a matching archive passes whatever its name.
        size_t next = 0;
        for (size_t m = begin; m < end; ++m) {
            const bool named = next < hits.size() && hits[next] == m;
            if (named) ++next;
            if (named || (archiveHits_[index_.ArchiveOf(static_cast<uint32_t>(m))] && Fields(m))) {
                out.push_back(static_cast<uint32_t>(m));
            }
        }
    }

    const MemberIndex& index_;
    const MemberMatcher& matcher_;
    const FilterRunOptions& options_;
    std::atomic<bool> stopped_{false};
    std::vector<uint8_t> archiveHits_;
    bool anyArchiveHit_ = false;
};

}  // namespace

FilterResult RunFilter(const MemberIndex& index, const MemberMatcher& matcher,
                       const FilterRunOptions& options) {
    FilterResult result;
    if (!matcher.Ok()) return result;
    Scan scan(index, matcher, options);
    if (!scan.MarkArchives()) {
        result.cancelled = true;
        return result;
    }

    const size_t n = index.Size();
    const size_t threads =
        std::clamp<size_t>(std::min<size_t>(options.threads, n / MIN_MEMBERS_PER_THREAD), 1, 64);
    std::vector<std::vector<uint32_t>> parts(threads);
    {
        std::vector<std::jthread> workers;
        for (size_t t = 1; t < threads; ++t) {
            workers.emplace_back([&, t] {
                const NamePattern* shared = matcher.Pattern();
                const std::unique_ptr<NamePattern> own = shared ? shared->CopyForThread() : nullptr;
                scan.Range(own ? own.get() : shared, n * t / threads, n * (t + 1) / threads,
                           parts[t]);
            });
        }
        scan.Range(matcher.Pattern(), 0, n / threads, parts[0]);
    }
    if (scan.WasStopped()) {
        result.cancelled = true;
        return result;
    }
    if (threads == 1) {
        result.members = std::move(parts[0]);
        return result;
    }
    size_t total = 0;
    for (const auto& p : parts) total += p.size();
    result.members.reserve(total);
    for (const auto& p : parts) result.members.insert(result.members.end(), p.begin(), p.end());
    return result;
}
