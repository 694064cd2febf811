/*
 * Trashing takes two steps: reserve a free name by creating its info file, then move the item to
 * that same name under "files". If a name is occupied, the loop tries the next numbered one. Any
 * other failure ends the attempt, and a reservation already made is deleted again. On platforms
 * outside the Linux and BSD branch, the whole job goes to JUCE.
 */
#include "plovis/core/DesktopTrash.h"

#include "plovis/core/DesktopFolders.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace plovis
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
const juce::String infoSuffix { ".trashinfo" };
constexpr int maxNameAttempts = 10000;

// Path= holds the absolute path URL-escaped byte by byte (RFC 2396), '/' kept.
juce::String escapePath (const juce::String& path)
{
    static const juce::String unreserved { "-_.!~*'()/" };
    juce::String escaped;

    // Walks UTF-8 bytes, not characters, so "é" becomes "%C3%A9" and a space "%20".
    for (const auto* c = path.toRawUTF8(); *c != 0; ++c)
    {
        const auto byte = (unsigned char) *c;

        // The 0x80 limit keeps bytes of multi-byte characters escaped, whatever the letter test
        // says about them.
        if (juce::CharacterFunctions::isLetterOrDigit ((char) byte) && byte < 0x80)
            escaped << (char) byte;
        else if (unreserved.containsChar ((juce::juce_wchar) byte))
            escaped << (char) byte;
        else
            escaped << "%" << juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase();
    }

    return escaped;
}

juce::String makeTrashInfo (const juce::File& original)
{
    return "[Trash Info]\nPath=" + escapePath (original.getFullPathName())
           + "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

juce::String candidateName (const juce::File& original, int attempt)
{
    if (attempt == 0)
        return original.getFileName();

    // Numbering starts at 2 and stays before the extension: "report.pdf" is followed by
    // "report.2.pdf".
    return original.getFileNameWithoutExtension() + "." + juce::String (attempt + 1)
           + original.getFileExtension();
}

enum class Reservation
{
    made,
    taken,
    failed
};

// Creates info/<name>.trashinfo exclusively: the name is then ours, even against another
// program trashing a file of the same name at the same moment.
Reservation reserveInfoFile (const juce::File& infoFile, const juce::String& content)
{
    const auto fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);

    // Only an existing file is worth another name; errors such as a missing permission would meet
    // every candidate alike.
    if (fd < 0)
        return errno == EEXIST ? Reservation::taken : Reservation::failed;

    const auto* bytes = content.toRawUTF8();
    const auto numBytes = content.getNumBytesAsUTF8();
    const auto written = ::write (fd, bytes, numBytes);
    const auto closed = ::close (fd) == 0;

    // A short write counts as failure. The partial info file is removed so that it does not keep
    // the name occupied.
    if (written != (ssize_t) numBytes || ! closed)
    {
        infoFile.deleteFile();
        return Reservation::failed;
    }

    return Reservation::made;
}

bool ensureFolder (const juce::File& folder)
{
    return folder.isDirectory() || folder.createDirectory().wasOk();
}
} // namespace

bool DesktopTrash::moveToTrash (const juce::File& file)
{
    if (! file.exists())
        return true;

    const auto trash = DesktopFolders::trash();
    const auto filesFolder = trash.getChildFile ("files");
    const auto infoFolder = trash.getChildFile ("info");

    if (! ensureFolder (filesFolder) || ! ensureFolder (infoFolder))
        return false;

    const auto info = makeTrashInfo (file);

    for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
    {
        const auto name = candidateName (file, attempt);
        const auto infoFile = infoFolder.getChildFile (name + infoSuffix);
        const auto destination = filesFolder.getChildFile (name);

        // exists() follows links, so a dangling link in the trash needs its own test. An item
        // without an info file also blocks the name.
        if (destination.exists() || destination.isSymbolicLink())
            continue;

        // The reservation comes before the move, so the name is claimed by the time the item
        // arrives.
        const auto reservation = reserveInfoFile (infoFile, info);

        if (reservation == Reservation::taken)
            continue;

        if (reservation == Reservation::failed)
            return false;

        if (file.moveFileTo (destination))
            return true;

        // The item did not arrive, so its info file must not stay behind.
        infoFile.deleteFile();
        return false;
    }

    return false;
}
#else
bool DesktopTrash::moveToTrash (const juce::File& file) { return file.moveToTrash(); }
#endif
} // namespace plovis
