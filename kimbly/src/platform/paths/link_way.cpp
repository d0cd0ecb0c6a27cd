#include "kimbly/platform/paths/link_way.hpp"

#include <string>

#include "kimbly/platform/paths/folder_chain.hpp"
#include "platform/core/stat_identity.hpp"
#include "platform/paths/path_walk.hpp"

namespace kimbly::platform {

LinkEnd follow_link(int folder, std::string_view name, const std::function<void(const LinkStep&)>& looked_up) {
    const WalkRules rules{
        .to_any = true,
        .links = LinkRule::Judged,
        .from = folder,
        .from_shown = where_now(folder, "."),
        .looked_up = [&](const WayStep& step) {
            const std::filesystem::path shown = where_now(step.folder, step.shown);
            looked_up({LinkStep::Kind::Folder, facts_of(step.folder, shown), shown});
            if (!step.facts.is_link()) return;
            looked_up({LinkStep::Kind::Link, step.facts, shown / step.name});
        }};
    PathEnd end = walk_path(std::string(name), rules);
    LinkEnd reached;
    reached.found = end.found == PathEnd::Found::Entry;
    const bool itself = reached.found && end.name.empty();
    const std::filesystem::path where = where_now(itself ? end.entry : end.folder, end.shown_folder);
    if (!reached.found) {
        reached.facts = facts_of(end.folder, where);
        reached.shown = where;
        return reached;
    }
    reached.shown = itself ? where : where / end.name;
    reached.facts = facts_of(end.entry, reached.shown);
    reached.identity = identity_of(end.status);
    reached.entry = std::move(end.entry);
    return reached;
}

}  // namespace kimbly::platform
