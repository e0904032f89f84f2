// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifFrameWriter.h"

#include <QFile>

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace quillo {

namespace {

Error gifError(int code)
{
    // giflib reports a short write of image data as "disk full" and any other as a failed write; errno
    // tells whether the disk really is full.
    const bool writing = code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_DISK_IS_FULL;
    if (writing && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT))
        return Error::translated(Error::Kind::diskFull, "quillo::GifEncoder", "The disk is full.");
    Error error =
        Error::translated(Error::Kind::failed, "quillo::GifEncoder", "The GIF could not be written.");
    error.detail += QStringLiteral(" (%1)").arg(QString::fromUtf8(GifErrorString(code)));
    return error;
}

int paletteBits(std::size_t count)
{
    int bits = 1;
    while ((std::size_t(1) << bits) < count)
        ++bits;
    return bits;
}

} // namespace

struct GifFrameWriter::State
{
    GifFileType *file = nullptr;
    ~State()
    {
        if (file)
            EGifCloseFile(file, nullptr);
    }
};

Result<std::unique_ptr<GifFrameWriter>> GifFrameWriter::create(const QString &path, QSize size)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Error::untranslated(Error::kindOfErrno(errno), QStringLiteral("Cannot open %1").arg(path));
    int code = 0;
    auto state = std::make_unique<State>();
    state->file = EGifOpenFileHandle(fd, &code);
    if (!state->file) {
        ::close(fd);
        return gifError(code);
    }
    EGifSetGifVersion(state->file, true);
    if (EGifPutScreenDesc(state->file, size.width(), size.height(), 8, 0, nullptr) != GIF_OK)
        return gifError(state->file->Error);
    // NETSCAPE2.0 loop count 0: the animation repeats forever.
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(state->file, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(state->file, sizeof application, application) != GIF_OK ||
        EGifPutExtensionBlock(state->file, sizeof loop, loop) != GIF_OK ||
        EGifPutExtensionTrailer(state->file) != GIF_OK)
        return gifError(state->file->Error);
    return std::unique_ptr<GifFrameWriter>(new GifFrameWriter(std::move(state)));
}

GifFrameWriter::GifFrameWriter(std::unique_ptr<State> state) : m_state(std::move(state)) {}

GifFrameWriter::~GifFrameWriter() = default;

Result<void> GifFrameWriter::add(const GifFramePixels &given)
{
    // A frame that draws nothing (every pixel keeps what is shown, as on a still screen) carries a table of
    // two entries rather than its palette's 256: most of such a frame's bytes.
    const bool drawsNothing =
        given.transparent >= 0 && std::all_of(given.indices.begin(), given.indices.end(),
                                              [&](std::uint8_t index) { return index == given.transparent; });
    std::optional<GifFramePixels> nothing;
    if (drawsNothing)
        nothing = GifFramePixels{
            given.rect, {{0, 0, 0}}, std::vector<std::uint8_t>(given.indices.size(), 1), given.delay, 1};
    const GifFramePixels &frame = nothing ? *nothing : given;
    GifFileType *file = m_state->file;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = frame.delay;
    control.TransparentColor = frame.transparent >= 0 ? frame.transparent : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK)
        return gifError(file->Error);

    const std::size_t entries =
        std::max<std::size_t>(frame.palette.size(), std::size_t(frame.transparent + 1));
    const int bits = paletteBits(std::max<std::size_t>(entries, 2));
    ColorMapObject *map = GifMakeMapObject(1 << bits, nullptr);
    for (int i = 0; i < map->ColorCount; ++i)
        map->Colors[i] = GifColorType{0, 0, 0};
    for (std::size_t i = 0; i < frame.palette.size(); ++i)
        map->Colors[i] = {frame.palette[i][0], frame.palette[i][1], frame.palette[i][2]};
    const QRect &rect = frame.rect;
    int status = EGifPutImageDesc(file, rect.x(), rect.y(), rect.width(), rect.height(), false, map);
    GifFreeMapObject(map);
    for (int y = 0; status == GIF_OK && y < rect.height(); ++y) {
        auto *row = const_cast<GifPixelType *>(frame.indices.data() + std::size_t(y) * rect.width());
        status = EGifPutLine(file, row, rect.width());
    }
    if (status != GIF_OK)
        return gifError(file->Error);
    ++m_frames;
    return {};
}

Result<void> GifFrameWriter::close()
{
    int code = 0;
    const int status = EGifCloseFile(std::exchange(m_state->file, nullptr), &code);
    if (status != GIF_OK)
        return gifError(code);
    return {};
}

} // namespace quillo
