// Files, folders, file lists, paths and the text helpers of the library.
// Paths use "/" as the separator; names are matched without regard to case,
// as the library's callers expect of wildcard patterns.

#include "pwinternal.h"

#include <QListWidget>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <climits>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Finds, lists, converts and deletes files, and takes paths and text lines apart. The searches
// rest on one handle: PWFindFirstFile allocates a FindState, PWFindNextFile moves it on, and
// PWFindClose must release it. The list builders, the folder walk and DeleteOldFiles run on that
// loop. The text helpers mostly work in place in the caller's buffer, and several path routines
// assume buffers of 256 bytes.
struct FindState
{
    // Owned by the handle and closed in PWFindClose; null if the folder could not be opened.
    DIR *dir = nullptr;
    std::string folder; // with its trailing "/", or empty for the current folder
    std::string wildcard;
};

// Replaces the built-in list handling for the whole library while set; null means that names go to
// a QListWidget.
PWListAdd listAddFunction = nullptr;

void splitPattern(const char *pattern, std::string *folder, std::string *wildcard)
{
    const std::string p = pattern ? pattern : "";
    const size_t slash = p.rfind('/');
    *folder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    *wildcard = slash == std::string::npos ? p : p.substr(slash + 1);
    // "*.*" means every name, also those without a dot.
    if (*wildcard == "*.*" || wildcard->empty())
        *wildcard = "*";
}

// Returns false only for a name that does not fit, which the search then passes over. If lstat
// fails, the entry still counts, with size, time and attributes zero.
bool fillFindData(const FindState &s, const char *name, PW_FIND_DATA *fd)
{
    std::memset(fd, 0, sizeof *fd);
    if (std::strlen(name) >= sizeof fd->name) {
        char line[400];
        std::snprintf(line, sizeof line, "WARNING: a name longer than 255 bytes in %s is skipped",
                      s.folder.empty() ? "." : s.folder.c_str());
        pwLogLine(line);
        return false;
    }
    std::snprintf(fd->name, sizeof fd->name, "%s", name);
    const std::string path = (s.folder.empty() ? std::string("./") : s.folder) + name;
    struct stat st;
    // lstat: a link to a folder is not a folder to walk into.
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            fd->attributes = PWFileAttributeDirectory;
        // Only the low 32 bits are kept: a file of 5 GiB shows as 1 GiB.
        fd->sizeLow = uint32_t(uint64_t(st.st_size) & 0xFFFFFFFFu);
        fd->lastWriteSeconds = st.st_mtime;
    }
    return true;
}

// Entries come in the order of readdir, not sorted. Folders, hidden names and "." and ".." pass a
// "*" as well, so callers that want less must filter.
bool nextMatch(FindState *s, PW_FIND_DATA *fd)
{
    while (struct dirent *e = readdir(s->dir)) {
        if (fnmatch(s->wildcard.c_str(), e->d_name, FNM_CASEFOLD) != 0)
            continue;
        if (fillFindData(*s, e->d_name, fd))
            return true;
    }
    return false;
}

// A function set through SetListAddFunction takes precedence; otherwise a listBox that is not a
// QListWidget is ignored.
void addToList(HWND listBox, unsigned message, const char *text)
{
    if (listAddFunction) {
        listAddFunction(listBox, message, text);
        return;
    }
    if (auto *list = qobject_cast<QListWidget *>(listBox))
        list->addItem(QString::fromLocal8Bit(text));
}

// Uses UTC, as DeleteOldFiles does for the file times, so that both day numbers can be subtracted.
int julianToday()
{
    const time_t now = time(nullptr);
    struct tm t;
    gmtime_r(&now, &t);
    return julday(t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
}

// The argument is unsigned so that bytes above 127, as in accented letters, count as text; as
// negative chars they would pass as blanks.
bool isBlankChar(unsigned char c)
{
    return c < 33 || c == 127;
}

// The walk of DirWalkRecurse below a named folder, without changing the
// current folder and without following links to folders.
void walkFolder(DirWalkInfo *w, const std::string &folder, int stripExt, int depth)
{
    std::string pattern = folder + w->pattern;
    PWFINDHANDLE h = PWFindFirstFile(pattern.c_str(), &w->findData);
    if (h != PW_INVALID_FIND_HANDLE) {
        do {
            char name[256];
            // The extension is cut from a copy, leaving findData as the search filled it.
            std::snprintf(name, sizeof name, "%s", w->findData.name);
            if (stripExt)
                rmext(name);
            std::string full = folder + name;
            if (full.size() >= 256) {
                pwLogLine(("WARNING: the path " + full.substr(0, 200) + "... is longer than 255 bytes and left out")
                              .c_str());
                // In a do loop, continue jumps to the condition, so the search still moves on to
                // the next file.
                continue;
            }
            if (w->listBox)
                addToList(w->listBox, w->addMessage, full.c_str());
            if (w->listFile[0])
                AppendRecord(w->listFile, full.c_str());
        } while (PWFindNextFile(h, &w->findData));
        // Closed before descending, so each level of the recursion keeps at most one folder open.
        PWFindClose(h);
    }
    // The depth limit ends the descent in very deep trees; the folder reached at that point has
    // still had its files listed.
    if (!w->recurse || depth > 64)
        return;
    PW_FIND_DATA child;
    // Subfolders are sought with "*", not with the file pattern, so folders whose names do not
    // match it are walked too. child is local because the deeper calls overwrite w->findData.
    PWFINDHANDLE c = FindFirstChildDir((folder + "*").c_str(), &child);
    w->childFound = c != PW_INVALID_FIND_HANDLE;
    if (c == PW_INVALID_FIND_HANDLE)
        return;
    do {
        const std::string sub = folder + child.name + "/";
        // A subfolder that cannot be read and entered is passed over without a message.
        if (access(sub.c_str(), R_OK | X_OK) == 0)
            walkFolder(w, sub, stripExt, depth + 1);
    } while ((w->childFound = FindNextChildDir(c, &child)) != 0);
    PWFindClose(c);
}

std::string folderOf(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? std::string(path, slash + 1) : std::string();
}

} // namespace

extern "C" {

// Passing null brings back the direct filling of a QListWidget.
void SetListAddFunction(PWListAdd add)
{
    listAddFunction = add;
}

// On success fd already holds the first match, so callers loop with do and while. On failure
// everything is released here and PW_INVALID_FIND_HANDLE, not null, comes back.
PWFINDHANDLE PWFindFirstFile(const char *pattern, PW_FIND_DATA *fd)
{
    auto *s = new FindState;
    splitPattern(pattern, &s->folder, &s->wildcard);
    s->dir = opendir(s->folder.empty() ? "." : s->folder.c_str());
    if (!s->dir || !nextMatch(s, fd)) {
        PWFindClose(s);
        return PW_INVALID_FIND_HANDLE;
    }
    return s;
}

int PWFindNextFile(PWFINDHANDLE h, PW_FIND_DATA *fd)
{
    if (!h || h == PW_INVALID_FIND_HANDLE)
        return 0;
    return nextMatch(static_cast<FindState *>(h), fd) ? 1 : 0;
}

void PWFindClose(PWFINDHANDLE h)
{
    // Both null and the invalid handle are accepted, so closing after a failed search does no
    // harm.
    if (!h || h == PW_INVALID_FIND_HANDLE)
        return;
    auto *s = static_cast<FindState *>(h);
    if (s->dir)
        closedir(s->dir);
    delete s;
}

// Tests by opening for reading, so a file that exists but may not be read gives 0.
int IsFileExisting(const char *name)
{
    FILE *f = name ? std::fopen(name, "r") : nullptr;
    if (!f)
        return 0;
    std::fclose(f);
    return 1;
}

// A file that cannot be opened brings up a message box and gives 0, the same value as an empty
// file.
int MyGetFileSize(const char *name)
{
    if (!name)
        return 0;
    FILE *f = std::fopen(name, "rb");
    if (!f) {
        char text[600];
        std::snprintf(text, sizeof text,
                      "Could not open file\n\n%s\n\nMake sure file exists and is currently not used by another "
                      "application!",
                      name);
        pwMessageBox(hWnd, text, "MyGetFileSize Error opening file ...",
                     PWMbOk | PWMbIconExclamation | PWMbTaskModal);
        return 0;
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return int(size);
}

// Counts newline characters, so a last line without one is left out: "a", newline, "b" gives 1.
int LinesInFile(const char *name)
{
    FILE *f = name ? std::fopen(name, "r") : nullptr;
    if (!f)
        return 0;
    int lines = 0;
    for (int c; (c = std::fgetc(f)) != EOF;)
        if (c == '\n')
            ++lines;
    std::fclose(f);
    return lines;
}

int AllowFileWrite(const char *name)
{
    // The access test adds files that exist but cannot be read; without it they would be
    // overwritten unasked.
    if (!IsFileExisting(name) && access(name, F_OK) != 0)
        return 1;
    char text[600];
    std::snprintf(text, sizeof text, "File %s exists!\n\nOverwrite it?", name);
    return pwMessageBox(hWndClient, text, "Confirm Overwrite ...", PWMbYesNo | PWMbIconExclamation) == PWIdYes ? 1
                                                                                                             : 0;
}

// Copies the text to the current position of out, which stays open and belongs to the caller. A
// missing input file is skipped silently.
void InsertFile(PWFILE out, const char *name)
{
    FILE *in = (out && name) ? std::fopen(name, "r") : nullptr;
    if (!in)
        return;
    char piece[500];
    while (std::fgets(piece, sizeof piece, in))
        std::fwrite(piece, 1, std::strlen(piece), out);
    std::fclose(in);
}

// Only the first line end decides: 1 for CR LF, 2 for LF, 3 for a lone CR. -1 means no line end or
// no readable file. ConvertEOLFileFormat takes the same codes.
int GetEOLFileFormat(const char *name)
{
    FILE *f = name ? std::fopen(name, "rb") : nullptr;
    if (!f)
        return -1;
    int result = -1;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c == '\n') {
            result = 2;
            break;
        }
        if (c == '\r') {
            result = std::fgetc(f) == '\n' ? 1 : 3;
            break;
        }
    }
    std::fclose(f);
    return result;
}

// Every line end of the input (CR LF, LF or a lone CR) becomes the target's.
// The output is written to a temporary file beside the target and renamed
// over it, so a failure leaves both files as they were.
int ConvertEOLFileFormat(const char *outName, const char *inName, int format)
{
    static const char *const ends[4] = {nullptr, "\r\n", "\n", "\r"};
    if (!outName || !inName || format < 1 || format > 3)
        return 0;
    FILE *in = std::fopen(inName, "rb");
    if (!in)
        return 0;
    // The temporary file must lie in the target's folder because rename works only within one file
    // system. As the input is read to its end before the rename, both names may be the same file.
    std::string temp = folderOf(outName) + ".pwconvert.XXXXXX";
    std::vector<char> tempName(temp.begin(), temp.end());
    tempName.push_back(0);
    const int fd = mkstemp(tempName.data());
    FILE *out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!out) {
        if (fd >= 0)
            close(fd);
        std::fclose(in);
        return 0;
    }
    const char *end = ends[format];
    bool ok = true;
    for (int c; (c = std::fgetc(in)) != EOF && ok;) {
        if (c == '\r') {
            const int next = std::fgetc(in);
            // Looks one character past the CR: an LF belongs to the same line end and is
            // swallowed, anything else is put back. CR CR thus yields two line ends and CR LF one.
            if (next != '\n' && next != EOF)
                std::ungetc(next, in);
            ok = std::fputs(end, out) >= 0;
        } else if (c == '\n') {
            ok = std::fputs(end, out) >= 0;
        } else {
            ok = std::fputc(c, out) != EOF;
        }
    }
    ok = ok && !std::ferror(in);
    std::fclose(in);
    struct stat st;
    // mkstemp creates the file for its owner alone, so the permission bits of the input are
    // carried over.
    if (stat(inName, &st) == 0)
        fchmod(fileno(out), st.st_mode & 0777);
    // fclose comes first in the expression so that it runs even after an error; it also reports a
    // failure to write out the last buffer.
    ok = (std::fclose(out) == 0) && ok;
    if (!ok || std::rename(tempName.data(), outName) != 0) {
        std::remove(tempName.data());
        return 0;
    }
    return 1;
}

// Deletes matching files whose modification day lies more than days calendar days back, in UTC:
// with 7, a file from 8 days ago goes and one from 7 days ago stays. Folders are left alone and
// not entered.
void DeleteOldFiles(const char *pattern, int days)
{
    std::string folder, wildcard;
    splitPattern(pattern, &folder, &wildcard);
    const int today = julianToday();
    PW_FIND_DATA fd;
    PWFINDHANDLE h = PWFindFirstFile(pattern, &fd);
    if (h == PW_INVALID_FIND_HANDLE)
        return;
    do {
        if (!std::strcmp(fd.name, ".") || !std::strcmp(fd.name, "..") || (fd.attributes & PWFileAttributeDirectory))
            continue;
        const time_t t = time_t(fd.lastWriteSeconds);
        struct tm w;
        // The folder is put back in front below, since fd.name holds the bare name.
        gmtime_r(&t, &w);
        if (today - julday(w.tm_mon + 1, w.tm_mday, w.tm_year + 1900) > days)
            std::remove((folder + fd.name).c_str());
    } while (PWFindNextFile(h, &fd));
    PWFindClose(h);
}

// Leaving out "." and ".." is what keeps walkFolder from entering the same folder or its parent
// again.
int IsChildDir(const PW_FIND_DATA *fd)
{
    return fd && (fd->attributes & PWFileAttributeDirectory) && std::strcmp(fd->name, ".") != 0 &&
                   std::strcmp(fd->name, "..") != 0
               ? 1
               : 0;
}

PWFINDHANDLE FindFirstChildDir(const char *pattern, PW_FIND_DATA *fd)
{
    PWFINDHANDLE h = PWFindFirstFile(pattern, fd);
    if (h == PW_INVALID_FIND_HANDLE)
        return h;
    // The first match may be a plain file; the search then moves on with the same handle until a
    // folder turns up. If none does, the handle is closed here and the caller has nothing to
    // release.
    if (IsChildDir(fd) || FindNextChildDir(h, fd))
        return h;
    PWFindClose(h);
    return PW_INVALID_FIND_HANDLE;
}

// At the end it returns 0 but leaves the handle open; closing it is up to the caller.
int FindNextChildDir(PWFINDHANDLE h, PW_FIND_DATA *fd)
{
    while (PWFindNextFile(h, fd))
        if (IsChildDir(fd))
            return 1;
    return 0;
}

// The total is cleared before the search, so it is 0 when nothing matches. Matching folders count
// as well, and the sum wraps at 4 GiB.
int GetMatchingFilesInfo(const char *pattern, unsigned int *totalBytes)
{
    *totalBytes = 0;
    PW_FIND_DATA fd;
    PWFINDHANDLE h = PWFindFirstFile(pattern, &fd);
    if (h == PW_INVALID_FIND_HANDLE)
        return 0;
    int count = 0;
    do {
        ++count;
        *totalBytes += fd.sizeLow;
    } while (PWFindNextFile(h, &fd));
    PWFindClose(h);
    return count;
}

// Adds bare names without their folder, in the order the search delivers them, and returns how
// many.
int GenerateFileList(const char *pattern, HWND listBox, unsigned addMessage, int stripExt)
{
    PW_FIND_DATA fd;
    PWFINDHANDLE h = PWFindFirstFile(pattern, &fd);
    if (h == PW_INVALID_FIND_HANDLE)
        return 0;
    int count = 0;
    do {
        if (stripExt)
            rmext(fd.name);
        addToList(listBox, addMessage, fd.name);
        ++count;
    } while (PWFindNextFile(h, &fd));
    PWFindClose(h);
    return count;
}

// Joins the names with tabs. If they do not all fit, out keeps the whole names that did and the
// count comes back negative. With size 8, "abc", "def" and "g" leave the first two and return -2.
int GenerateFileListString(const char *pattern, char *out, int size, int stripExt)
{
    if (size > 0)
        out[0] = 0;
    PW_FIND_DATA fd;
    PWFINDHANDLE h = PWFindFirstFile(pattern, &fd);
    if (h == PW_INVALID_FIND_HANDLE)
        return 0;
    int count = 0;
    int used = 0;
    do {
        if (stripExt)
            rmext(fd.name);
        const int add = int(std::strlen(fd.name)) + (count > 0 ? 1 : 0);
        // Reaching size is already too much, because the closing zero byte needs a place.
        if (used + add >= size) {
            PWFindClose(h);
            return -count;
        }
        used += std::sprintf(out + used, "%s%s", count > 0 ? "\t" : "", fd.name);
        ++count;
    } while (PWFindNextFile(h, &fd));
    PWFindClose(h);
    return count;
}

// Walks folder and, if recurse is set, its subfolders, sending full paths to the list box, the
// list file or both. It returns 0 only if folder is not a folder; finding no files still gives 1.
int GenerateFileListEx(const char *folder, const char *pattern, int recurse, HWND listBox, unsigned addMessage,
                       const char *listFile, int stripExt)
{
    DirWalkInfo w;
    std::memset(&w, 0, sizeof w);
    w.listBox = listBox;
    w.recurse = recurse;
    w.addMessage = addMessage;
    pwCopyBounded(w.pattern, sizeof w.pattern, pattern, "file pattern");
    pwCopyBounded(w.listFile, sizeof w.listFile, listFile ? listFile : "", "list file name");
    struct stat st;
    // The walk adds its paths one at a time, so an older list has to go before it begins.
    if (w.listFile[0] && stat(w.listFile, &st) == 0 && st.st_size > 0)
        std::remove(w.listFile);
    std::string start = folder ? folder : "";
    // walkFolder joins folder and name without a separator. An empty start stays empty and means
    // the current folder.
    if (!start.empty() && start.back() != '/')
        start += '/';
    struct stat fs;
    if (!start.empty() && (stat(start.c_str(), &fs) != 0 || !S_ISDIR(fs.st_mode)))
        return 0;
    walkFolder(&w, start, stripExt, 0);
    return 1;
}

// Starts from the current folder, so the paths are absolute. The caller fills in pattern, targets
// and recurse beforehand.
void DirWalkRecurse(DirWalkInfo *w, int stripExt)
{
    char cwd[PATH_MAX];
    if (!w || !getcwd(cwd, sizeof cwd))
        return;
    walkFolder(w, std::string(cwd) + "/", stripExt, 0);
}

// Modes 1 and 2 open, 3 and 4 save; 1 and 3 start with an empty name, 2 and 4 suggest the one
// passed in. Returns 0 on cancel or a refused overwrite, otherwise a value of at least 1.
int MyGetFileName(int mode, FileDialogSpec request)
{
    if (mode < 1 || mode > 4 || !request.fileName)
        return 0;
    const bool save = mode >= 3;
    if (mode == 1 || mode == 3)
        request.fileName[0] = 0;
    // Only the file part is cleaned, because ValidateFileName would turn the slashes of the folder
    // into underscores as well.
    auto validated = [](char *name) {
        char folder[256], file[256];
        dcmpnam(name, folder, file);
        ValidateFileName(file);
        const std::string joined = std::string(folder) + file;
        pwCopyBounded(name, 255, joined.c_str(), "file name");
    };
    if (mode == 4)
        validated(request.fileName);
    // The dialog works on a copy, so a cancel does not hand its text back to the caller.
    char chosen[256];
    std::snprintf(chosen, sizeof chosen, "%s", request.fileName);
    if (!pwFileDialog(hWnd, save, request.title, request.filter, request.initialFolder, chosen, 255))
        return 0;
    if (save) {
        // The name is cleaned before the overwrite question, so that the question is about the
        // name handed back: "my file.txt" is checked as "my_file.txt".
        validated(chosen);
        if (!AllowFileWrite(chosen))
            return 0;
    }
    pwCopyBounded(request.fileName, 255, chosen, "file name");
    return request.filterIndex > 0 ? request.filterIndex : 1;
}

// Both outputs need 256 bytes. folder must not overlap path, which is read again for the name
// after folder has been written.
void dcmpnam(const char *path, char *folder, char *name)
{
    const char *slash = std::strrchr(path, '/');
    const std::string f = slash ? std::string(path, slash + 1) : std::string();
    pwCopyBounded(folder, 256, f.c_str(), "folder name");
    pwCopyBounded(name, 256, slash ? slash + 1 : path, "file name");
}

void dcmpnamEx(const char *path, char *folder, char *fname, char *ext)
{
    char name[256];
    dcmpnam(path, folder, name);
    // The dot is sought in the name alone, so one in a folder name does not count. The extension
    // keeps its dot: "a.tar.gz" gives "a.tar" and ".gz".
    char *dot = std::strrchr(name, '.');
    pwCopyBounded(ext, 256, dot ? dot : "", "extension");
    if (dot)
        *dot = 0;
    pwCopyBounded(fname, 256, name, "file name");
}

void GetParentDirectory(char *out, const char *path)
{
    const size_t n = std::strlen(path);
    std::memcpy(out, path, n + 1);
    if (n == 0)
        return;
    // The search starts before the last character, so a closing slash is not taken for the
    // separator: "/a/b" and "/a/b/" both give "/a/". A single component gives an empty string.
    size_t end = n - 1;
    while (end > 0 && out[end - 1] != '/')
        --end;
    out[end] = 0;
}

void CleanDirString(char *path)
{
    char *start = Tstrip(path);
    // Tstrip only returns a pointer behind the leading blanks, so the text is moved to the front;
    // the ranges overlap, hence memmove.
    if (start != path)
        std::memmove(path, start, std::strlen(start) + 1);
    const size_t n = std::strlen(path);
    // Appends the slash only while the result fits a buffer of 256 bytes. An empty path becomes
    // "/".
    if ((n == 0 || path[n - 1] != '/') && n + 1 < 256) {
        path[n] = '/';
        path[n + 1] = 0;
    }
}

void PathFull2Rel(char *out, const char *full, const char *base)
{
    char folder[256], name[256];
    dcmpnam(full, folder, name);
    std::string b = base ? base : "";
    // The closing slash keeps a base of "/data" from matching "/data2/a.txt", which is returned in
    // full; "/data/run/a.txt" becomes "run/a.txt".
    if (!b.empty() && b.back() != '/')
        b += '/';
    std::string dir = folder;
    if (dir == b)
        dir.clear();
    else if (!b.empty() && dir.compare(0, b.size(), b) == 0)
        dir = dir.substr(b.size());
    pwCopyBounded(out, 256, (dir + name).c_str(), "relative path");
}

// A path that starts with a slash, after backslashes are turned, is kept as it is; any other gets
// base in front.
void PathRel2Full(const char *rel, char *out, const char *base)
{
    std::string r = rel ? rel : "";
    for (char &c : r)
        if (c == '\\')
            c = '/';
    std::string b = base ? base : "";
    if (!b.empty() && b.back() != '/')
        b += '/';
    pwCopyBounded(out, 256, (!r.empty() && r[0] == '/' ? r : b + r).c_str(), "path");
}

// For bare names only, as slashes are replaced too. The length does not change.
void ValidateFileName(char *name)
{
    for (char *p = name; *p; ++p)
        if (*p == ' ' || *p == '/' || *p == '\\' || *p == ':')
            *p = '_';
}

// Splits line in place: the fields point into it, so it must outlive them. Entries of fields
// beyond the returned count are not set.
int BreakLine(char *line, const char *sep, char **fields, int maxFields)
{
    if (!line || !*line || maxFields < 1)
        return 0;
    rmNL(line);
    if (std::strcmp(sep, " ") != 0) {
        const size_t sepLength = std::strlen(sep);
        int count = 1;
        fields[0] = line;
        char *p = line;
        // Empty fields count: "a,,b" gives three. When maxFields is reached, the last field keeps
        // the rest unsplit, so "a,b,c" with a limit of 2 gives "a" and "b,c".
        while (sepLength > 0 && count < maxFields && (p = std::strstr(p, sep)) != nullptr) {
            *p = 0;
            p += sepLength;
            fields[count++] = p;
        }
        return count;
    }
    int count = 0;
    char *p = line;
    // With a blank as separator, runs of blanks count as one, and text beyond maxFields is left
    // out.
    while (*p && count < maxFields) {
        while (*p == ' ')
            ++p;
        if (!*p)
            break;
        fields[count++] = p;
        while (*p && *p != ' ')
            ++p;
        if (*p)
            *p++ = 0;
    }
    return count;
}

// Cuts trailing blanks in place and returns a pointer past the leading ones, so the result may not
// be the start of the buffer. Text made up of number characters also loses the zeros at the end of
// its decimals: "12.500" becomes "12.5".
char *Tstrip(char *text)
{
    if (!text || !*text)
        return text;
    bool numeric = true;
    char *lastDot = nullptr;
    for (char *p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (isBlankChar(c))
            continue;
        if (!std::strchr("+,-./0123456789", c))
            numeric = false;
        if (c == '.')
            lastDot = p;
    }
    for (char *p = text + std::strlen(text) - 1; p >= text; --p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (isBlankChar(c)) {
            *p = 0;
            continue;
        }
        // Only zeros behind the last dot go, so "100" stays. In "3.00" the dot itself follows them
        // and leaves "3".
        if (numeric && lastDot && p > lastDot && c == '0') {
            *p = 0;
            continue;
        }
        if (numeric && p == lastDot)
            *p = 0;
        break;
    }
    char *start = text;
    while (*start && isBlankChar(static_cast<unsigned char>(*start)))
        ++start;
    return start;
}

// Changes only A to Z, whatever the locale; other bytes stay. Null is returned as null.
char *mystrlwr(char *text)
{
    for (char *p = text; p && *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = char(*p - 'A' + 'a');
    return text;
}

// Pieces are taken while they fit: an occurrence whose piece before it and
// replacement would reach size bytes is dropped with that piece, and the
// search goes on behind it, so a later, shorter piece may still be kept.
void ReplaceInString(char *text, const char *oldText, const char *newText, int size)
{
    if (!text || !oldText || !*oldText || !newText || size < 1 || !std::strstr(text, oldText))
        return;
    // The search runs over a copy of the original, so inserted text is never searched again and
    // replacing "a" by "aa" comes to an end.
    const std::string copy(text);
    const size_t oldLength = std::strlen(oldText);
    const size_t newLength = std::strlen(newText);
    const size_t limit = size_t(size);
    std::string result;
    bool dropped = false;
    size_t from = 0;
    for (size_t hit; (hit = copy.find(oldText, from)) != std::string::npos; from = hit + oldLength) {
        const size_t piece = hit - from;
        // Staying below limit leaves room for the zero byte. With "ab-cd-e", "-" to "+" and size
        // 5, "ab+" fits, "cd+" is dropped and the rest "e" still fits, giving "ab+e".
        if (result.size() + piece + newLength < limit) {
            result.append(copy, from, piece);
            result.append(newText);
        } else {
            dropped = true;
        }
    }
    const size_t rest = copy.size() - from;
    if (rest > 0) {
        if (result.size() + rest < limit)
            result.append(copy, from, rest);
        else
            dropped = true;
    }
    if (dropped) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "WARNING: replacing \"%.40s\" in %d bytes dropped the pieces that did not fit",
                      oldText, size);
        pwLogLine(line);
    }
    std::memcpy(text, result.c_str(), result.size() + 1);
}

// System names other than UNIX and WIN32 leave the path untouched.
void ReplaceSeparator(char *path, int size, const char *system)
{
    if (!system)
        return;
    if (!std::strcmp(system, "UNIX"))
        ReplaceInString(path, "\\", "/", size);
    else if (!std::strcmp(system, "WIN32"))
        ReplaceInString(path, "/", "\\", size);
}

void rmext(char *name)
{
    // Without a dot the loop below would erase the whole name.
    if (!name || !std::strchr(name, '.'))
        return;
    // Erases back to and including the last dot, wherever it is, so it should get a name without
    // folders: "/a.b/c" would become "/a".
    for (char *p = name + std::strlen(name) - 1; p >= name; --p) {
        const char c = *p;
        *p = 0;
        if (c == '.')
            break;
    }
}

// Cuts at the first line end, whichever kind it is; anything behind it is lost.
void rmNL(char *text)
{
    if (!text)
        return;
    if (char *p = std::strchr(text, '\n'))
        *p = 0;
    if (char *p = std::strchr(text, '\r'))
        *p = 0;
}

// Takes everything after the first "=", further ones and blanks included: "a=b=c" gives "b=c".
// Without "=" out is empty. out must have room for the rest of the line, since the copy is not
// bounded.
void ExtractRHS(char *out, const char *line)
{
    const char *eq = line ? std::strchr(line, '=') : nullptr;
    if (!eq) {
        out[0] = 0;
        return;
    }
    std::strcpy(out, eq + 1);
    rmNL(out);
}

} // extern "C"
