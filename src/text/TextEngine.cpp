// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextEngine.h"

#include "core/Logging.h"
#include "text/EngineTeams.h"
#include "text/TextBands.h"
#include "text/TextRegions.h"

#include <QImage>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

namespace quillo {

namespace {

// Below this a band is not worth an engine of its own: about one line of interface text with its gaps.
constexpr int minBandHeight = 32;
// Nor is a band of fewer lines than this: the engine's layout analysis loses parts of lines in a band one
// or two lines tall (the start of a line, or a whole prompt line).
constexpr int minBandLines = 8;

// Engines loaded and not yet ended, wherever they are.
std::atomic<int> loadedCount{0};

struct ApiDeleter
{
    void operator()(tesseract::TessBaseAPI *api) const
    {
        api->End();
        delete api;
        --loadedCount;
    }
};
using Api = std::unique_ptr<tesseract::TessBaseAPI, ApiDeleter>;

struct TextDeleter
{
    void operator()(char *text) const { delete[] text; }
};
using EngineText = std::unique_ptr<char, TextDeleter>;

QString poolKey(const TextEngine::Options &options)
{
    return options.languages.join(u'+') +
           (options.languageCorrection ? QStringLiteral("|dict") : QStringLiteral("|plain"));
}

// Loaded engines by languages and correction; each is used by one thread at a time. An engine given back
// is unstamped until the next sweep stamps it, so a sweep can tell how long it has lain unused without a
// clock of its own.
class EnginePool
{
public:
    // Never destroyed: the engine's own globals may be gone by the time static objects are torn down.
    static EnginePool &instance()
    {
        static auto *pool = new EnginePool;
        return *pool;
    }

    Api take(const TextEngine::Options &options)
    {
        const QString key = poolKey(options);
        {
            QMutexLocker lock(&m_mutex);
            std::vector<Idle> &idle = m_idle[key];
            if (!idle.empty()) {
                Api api = std::move(idle.back().api);
                idle.pop_back();
                return api;
            }
        }
        return load(options);
    }

    void give(const TextEngine::Options &options, Api api)
    {
        if (!api)
            return;
        QMutexLocker lock(&m_mutex);
        m_idle[poolKey(options)].push_back({std::move(api), std::nullopt});
    }

    int idleCount(const TextEngine::Options &options)
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_idle.find(poolKey(options));
        return found == m_idle.end() ? 0 : int(found->second.size());
    }

    // The engines are ended outside the lock: ending one takes a while and readers may be waiting.
    int sweep(qint64 now, qint64 idleMs, const QList<TextEngine::Kept> &keep)
    {
        std::vector<Api> released;
        {
            QMutexLocker lock(&m_mutex);
            for (auto &[key, idle] : m_idle) {
                int kept = 0;
                for (const TextEngine::Kept &wanted : keep) {
                    if (poolKey(wanted.options) == key)
                        kept = wanted.count;
                }
                // The most recently used engines sit at the back; the kept ones are taken from there.
                for (Idle &engine : idle) {
                    if (!engine.since)
                        engine.since = now;
                }
                for (qsizetype i = qsizetype(idle.size()) - 1 - kept; i >= 0; --i) {
                    if (now - *idle[i].since >= idleMs) {
                        released.push_back(std::move(idle[i].api));
                        idle.erase(idle.begin() + i);
                    }
                }
            }
        }
        return end(std::move(released));
    }

    int release(const TextEngine::Options &options)
    {
        std::vector<Api> released;
        {
            QMutexLocker lock(&m_mutex);
            const auto found = m_idle.find(poolKey(options));
            if (found != m_idle.end()) {
                for (Idle &engine : found->second)
                    released.push_back(std::move(engine.api));
                found->second.clear();
            }
        }
        return end(std::move(released));
    }

    static Api load(const TextEngine::Options &options)
    {
        Api api(new tesseract::TessBaseAPI);
        ++loadedCount;
        // Dictionaries can only be switched off while loading.
        std::vector<std::string> names;
        std::vector<std::string> values;
        if (!options.languageCorrection) {
            names = {"load_system_dawg", "load_freq_dawg"};
            values = {"0", "0"};
        }
        const QByteArray languages = options.languages.join(u'+').toUtf8();
        if (api->Init(nullptr, languages.constData(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values,
                      false) != 0) {
            qCWarning(lcText) << "Quillo could not load the text engine for" << languages;
            return nullptr;
        }
        api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        // Screens carry no resolution; this keeps the engine from guessing (and saying so on stderr).
        api->SetVariable("user_defined_dpi", "144");
        api->SetVariable("debug_file", "/dev/null");
        return api;
    }

    struct Idle
    {
        Api api;
        std::optional<qint64> since; // when a sweep first saw it unused
    };

private:
    // Ends the engines; answers how many.
    static int end(std::vector<Api> engines)
    {
        const int count = int(engines.size());
        engines.clear();
        // The engines of a language share its dictionaries through the engine's own cache, which keeps
        // them after the last of those engines has ended (about 4 MB for English) until told to let the
        // unused ones go. Those in use stay.
        if (count > 0)
            tesseract::TessBaseAPI::ClearPersistentCache();
        return count;
    }

    QMutex m_mutex;
    std::map<QString, std::vector<Idle>> m_idle;
};

// Our bands are the parallelism. The engine asks OpenMP for a team of its own (with a fixed thread count)
// inside every line; nested teams on top of the bands only fight over the cores and spin. With no active
// level allowed on this thread, each of those regions runs on the calling thread alone. (OMP_THREAD_LIMIT
// would do it too, but OpenMP reads it once before main.) EngineTeams normally takes those regions from the
// runtime altogether; this holds where it cannot.
void limitEngineThreads()
{
    thread_local bool limited = false;
    if (!limited) {
        omp_set_max_active_levels(0);
        limited = true;
    }
}

QThreadPool &bandPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(TextEngine::parallelism());
        return p;
    }();
    return *pool;
}

struct BandResult
{
    bool ok = false;
    QList<TextObservation> lines;
};

// A band to read: rows and columns of a picture that is the page itself or one of its text regions.
struct Piece
{
    const QImage *grey;
    QRect band;    // in the picture
    QPoint offset; // of the picture in the page
    // Read a line again inverted when unsure of it: the picture may hold light text on dark.
    bool retryInverted = true;
    // The engine finds the piece's blocks itself (TextEngine::Options::pageLayout).
    bool pageLayout = false;
};

// The engine asks this after each word it reads; true gives the band up (its reading then fails).
bool stopAsked(void *stop, int)
{
    return static_cast<const std::atomic<bool> *>(stop)->load();
}

BandResult readBand(const Piece &piece, QSize page, const TextEngine::Options &options,
                    const std::atomic<bool> *stop)
{
    if (stop && *stop)
        return {};
    limitEngineThreads();
    Api api = EnginePool::instance().take(options);
    if (!api)
        return {};
    const QImage &grey = *piece.grey;
    const QRect &band = piece.band;
    // Text regions come dark on light: a line the engine is unsure of is not worth reading again inverted.
    api->SetVariable("tessedit_do_invert", piece.retryInverted ? "1" : "0");
    api->SetPageSegMode(piece.pageLayout ? tesseract::PSM_AUTO : tesseract::PSM_SINGLE_BLOCK);
    api->SetImage(grey.constScanLine(band.top()) + band.left(), band.width(), band.height(), 1,
                  int(grey.bytesPerLine()));
    tesseract::ETEXT_DESC monitor;
    if (stop) {
        monitor.cancel = &stopAsked;
        monitor.cancel_this = const_cast<std::atomic<bool> *>(stop);
    }
    BandResult result;
    result.ok = api->Recognize(stop ? &monitor : nullptr) == 0 && !(stop && *stop);
    if (result.ok) {
        const double width = page.width();
        const double height = page.height();
        const int left = band.left() + piece.offset.x();
        const int top = band.top() + piece.offset.y();
        const auto normalised = [&](int l, int t, int r, int b) {
            return QRectF((l + left) / width, (t + top) / height, (r - l) / width, (b - t) / height);
        };
        std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
        const auto level = tesseract::RIL_SYMBOL;
        if (it && !it->Empty(level)) {
            do {
                int l = 0, t = 0, r = 0, b = 0;
                if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                    TextObservation line;
                    if (it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b))
                        line.box = normalised(l, t, r, b);
                    line.confidence = it->Confidence(tesseract::RIL_TEXTLINE);
                    result.lines.append(line);
                } else if (it->IsAtBeginningOf(tesseract::RIL_WORD) && !result.lines.isEmpty()) {
                    result.lines.last().text.append(u' ');
                    result.lines.last().unitBoxes.append(QRectF());
                }
                const EngineText symbol(it->GetUTF8Text(level));
                if (!symbol || result.lines.isEmpty())
                    continue;
                const QString text = QString::fromUtf8(symbol.get());
                const QRectF box = it->BoundingBox(level, &l, &t, &r, &b) ? normalised(l, t, r, b) : QRectF();
                TextObservation &line = result.lines.last();
                line.text.append(text);
                for (qsizetype i = 0; i < text.size(); ++i)
                    line.unitBoxes.append(box);
            } while (it->Next(level));
        }
    }
    api->Clear();
    EnginePool::instance().give(options, std::move(api));
    result.lines.removeIf([](const TextObservation &line) { return line.text.trimmed().isEmpty(); });
    return result;
}

// Each column of the picture cut into bands of about minBandLines lines each, column by column, top to
// bottom. The cuts follow from the picture alone: what the engine reads in a band depends on all of the
// band (its threshold, its layout), so bands cut by the core count read differently, and a band cut thin
// through a small window could lose its lines. Columns read apart are not joined into lines that run across
// the gutter (which the engine would otherwise do in bands too short to see the columns).
void appendPieces(const QImage &grey, QPoint offset, bool retryInverted, QList<Piece> &result)
{
    for (const auto &[left, right] : TextBands::columns(grey)) {
        const int width = right - left;
        // A column as wide as the picture is the picture: no copy of its pixels (megabytes of fresh pages).
        const QImage column = width == grey.width() ? grey : grey.copy(left, 0, width, grey.height());
        const int minHeight = std::max(minBandHeight, minBandLines * TextBands::lineHeight(column));
        for (const auto &[top, bottom] : TextBands::split(column, grey.height() / minHeight, minHeight))
            result.append({&grey, QRect(left, top, width, bottom - top), offset, retryInverted});
    }
}

// Reads every piece on up to workers threads (the calling one alone with one), each taking the largest
// piece unread, so the longest ones start first and a thread that finishes early takes more; the first
// thread out of pieces runs beside.
QList<BandResult> readPieces(const QList<Piece> &pieces, QSize page, const TextEngine::Options &options,
                             int workers, const std::atomic<bool> *stop, const std::function<void()> &beside)
{
    QList<qsizetype> bySize(pieces.size());
    std::iota(bySize.begin(), bySize.end(), 0);
    std::stable_sort(bySize.begin(), bySize.end(), [&pieces](qsizetype a, qsizetype b) {
        const auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
        return area(pieces[a].band) > area(pieces[b].band);
    });
    QList<BandResult> results(pieces.size());
    std::atomic<qsizetype> next{0};
    std::atomic<bool> besideTaken{!beside};
    const auto work = [&](int) {
        for (qsizetype i = next++; i < bySize.size(); i = next++)
            results[bySize[i]] = readBand(pieces[bySize[i]], page, options, stop);
        if (!besideTaken.exchange(true))
            beside();
    };
    if (workers <= 1) {
        work(0);
    } else {
        QList<int> team(std::min<qsizetype>(workers, pieces.size()));
        QtConcurrent::blockingMap(&bandPool(), team, work);
    }
    return results;
}

QImage enlarged(const QImage &grey, int scale)
{
    if (scale <= 1)
        return grey;
    return grey.scaled(grey.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace

int TextEngine::parallelism()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

std::optional<QList<TextObservation>> TextEngine::read(const QImage &image, const Options &options,
                                                       const std::atomic<bool> *stop,
                                                       const std::function<void()> &beside)
{
    if (image.isNull() || options.languages.isEmpty())
        return std::nullopt;
    const QImage grey = enlarged(image.convertToFormat(QImage::Format_Grayscale8), options.scale);
    const int workers = options.callingThreadOnly ? 1 : options.threads > 0 ? options.threads : parallelism();
    const QList<TextRegions::Region> regions =
        options.textRegions && !options.pageLayout ? TextRegions::find(grey) : QList<TextRegions::Region>();
    QList<Piece> pieces;
    if (options.pageLayout) {
        pieces.append({&grey, grey.rect(), {}, true, true});
    } else if (options.textRegions) {
        for (const TextRegions::Region &region : regions)
            appendPieces(region.grey, region.offset, false, pieces);
    } else {
        appendPieces(grey, {}, true, pieces);
    }
    QList<TextObservation> lines;
    for (const BandResult &band : readPieces(pieces, grey.size(), options, workers, stop, beside)) {
        if (!band.ok)
            return std::nullopt;
        lines.append(band.lines);
    }
    return lines;
}

void TextEngine::prepare(const Options &options, int count)
{
    limitEngineThreads();
    EnginePool &pool = EnginePool::instance();
    const int missing = std::min(count, parallelism()) - pool.idleCount(options);
    if (missing <= 0)
        return;
    // Side by side, as a read would: all are ready after about one engine's loading time.
    QList<int> loads(missing);
    QtConcurrent::blockingMap(&bandPool(), loads, [&options, &pool](int) {
        limitEngineThreads();
        if (Api api = EnginePool::load(options))
            pool.give(options, std::move(api));
    });
}

int TextEngine::idleEngines(const Options &options)
{
    return EnginePool::instance().idleCount(options);
}

int TextEngine::sweep(qint64 now, qint64 idleMs, const QList<Kept> &keep)
{
    return EnginePool::instance().sweep(now, idleMs, keep);
}

int TextEngine::release(const Options &options)
{
    return EnginePool::instance().release(options);
}

int TextEngine::loadedEngines()
{
    return loadedCount.load();
}

quint64 TextEngine::regionsOnCallingThread()
{
    return EngineTeams::regionsRun();
}

QStringList TextEngine::installedLanguages()
{
    // Asked before every read: answered once, by an engine of its own that is ended at once (one taken
    // from the pool could be loaded beside the pool's while another read holds those).
    static const QStringList installed = [] {
        const Api api = EnginePool::load({{QStringLiteral("eng")}, false});
        if (!api)
            return QStringList();
        std::vector<std::string> codes;
        api->GetAvailableLanguagesAsVector(&codes);
        QStringList result;
        for (const std::string &code : codes)
            result << QString::fromStdString(code);
        return result;
    }();
    return installed;
}

} // namespace quillo
