// velmar-cli sort and move: the order of the channels of a data file, with
// the priority channel following its channel. The file is saved only when
// the order changed.

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/cli_text.h"
#include "model/channel_edit.h"
#include "model/channel_tools.h"
#include "model/velmar_doc.h"

#include <ostream>
#include <string>

namespace {

// Saves the new order; kExitOk, or kExitFailure after a message.
int StoreOrder(CliContext& context, CVelmarDoc& doc, const std::string& path, const ChannelReorder& order,
    const std::string& done)
{
    // A false return from StoreChannelImage is reported as the order being unchanged. Nothing is
    // written and the exit code is still kExitOk.
    if (!StoreChannelImage(doc, order.image)) {
        context.out << CliText("IDS_CLI_ORDER_SAME", "%s is already in that order; not saved", { path })
                    << '\n';
        return kExitOk;
    }
    if (!SaveCliDocument(doc, path, context.err))
        return kExitFailure;
    context.out << done << '\n';
    return kExitOk;
}

int RunSort(CliContext& context)
{
    CVelmarDoc doc;
    if (const int code = LoadCliSingleDocument(context, "sort", doc); code != kExitOk)
        return code;
    const std::string& path = context.args[0];
    return StoreOrder(context, doc, path, SortChannelsByRxFrequency(doc, ChannelTableRows()),
        CliText("IDS_CLI_SORTED", "sorted the channels of %s by receive frequency", { path }));
}

int RunMove(CliContext& context)
{
    const auto& args = context.args;
    // Exactly three arguments, the file first. A leading dash there is refused as a usage error.
    if (args.size() != 3 || args[0].starts_with("-")) {
        CliError(context.err,
            CliText(
                "IDS_CLI_MOVE_ARGS", "move takes a data file and two channel numbers FROM TO (see --help)"));
        return kExitUsage;
    }
    // Settings are prepared before the numbers are checked, because the valid range comes from
    // ChannelTableRows.
    if (!PrepareCliSettings(context.err))
        return kExitFailure;
    const int rows = ChannelTableRows();
    int channels[2] = {};
    for (int i = 0; i < 2; ++i) {
        const auto number = ParseCliNumber(args[static_cast<std::size_t>(i + 1)]);
        // Both numbers must lie in 1..rows. With 16 rows, "0" and "17" are refused with kExitUsage
        // before the file is loaded.
        if (!number || *number < 1 || *number > rows) {
            CliError(context.err,
                CliText("IDS_CLI_MOVE_CHANNEL", "move takes channel numbers from 1 to %d, not \"%s\"",
                    { rows, args[static_cast<std::size_t>(i + 1)] }));
            return kExitUsage;
        }
        channels[i] = *number;
    }
    CVelmarDoc doc;
    if (!LoadCliDocument(doc, args[0], context.err))
        return kExitFailure;
    return StoreOrder(context, doc, args[0], MoveChannels(doc, channels[0], channels[0], channels[1], rows),
        CliText("IDS_CLI_MOVED", "moved channel %d to %d in %s", { channels[0], channels[1], args[0] }));
}

// The call registers the command while this file's statics are initialised. The bool only holds
// its result.
[[maybe_unused]] const bool kSortRegistered = RegisterCliCommand({ "sort", "sort FILE.dig",
    "sort the channels by receive frequency, empty channels last; the priority channel follows", RunSort });
[[maybe_unused]] const bool kMoveRegistered = RegisterCliCommand({ "move", "move FILE.dig FROM TO",
    "move channel FROM to TO, the channels between shift by one; the priority channel follows", RunMove });

} // namespace
