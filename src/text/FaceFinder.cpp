// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/FaceFinder.h"

#include "core/Logging.h"

#include <QImage>
#include <QMutex>
#include <QString>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace quillo {

namespace {

QString cascadeFile()
{
    return QStringLiteral(QUILLO_HAAR_CASCADE_DIR "/haarcascade_frontalface_default.xml");
}

using Cascade = std::unique_ptr<cv::CascadeClassifier>;

// The face model takes longer to load (about 130 ms) than to search a 1080p capture, so one is kept
// (about 1.5 MB) for the next capture. A model searches for one caller at a time; callers that find it
// taken load one of their own, which is ended when given back beside the one kept.
class FaceModels
{
public:
    // Never destroyed, like the text engines: OpenCV's globals may be gone at static teardown.
    static FaceModels &instance()
    {
        static auto *models = new FaceModels;
        return *models;
    }

    Cascade take()
    {
        {
            QMutexLocker lock(&m_mutex);
            if (m_kept)
                return std::move(m_kept);
        }
        auto cascade = std::make_unique<cv::CascadeClassifier>();
        if (!cascade->load(cascadeFile().toStdString())) {
            qCWarning(lcText) << "Quillo could not load the face model" << cascadeFile();
            return nullptr;
        }
        return cascade;
    }

    void give(Cascade cascade)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_kept)
            m_kept = std::move(cascade);
    }

private:
    QMutex m_mutex;
    Cascade m_kept;
};

} // namespace

QList<QRectF> FaceFinder::find(const QImage &grey)
{
    if (grey.isNull())
        return {};
    FaceModels &models = FaceModels::instance();
    Cascade cascade = models.take();
    if (!cascade)
        return {};
    std::vector<cv::Rect> faces;
    QSize size = grey.size();
    try {
        const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                           size_t(grey.bytesPerLine()));
        // A screen taller than 1080 rows (a 4K one, mostly at twice the pixels per point) is searched at a
        // whole fraction of its size, so that the smallest face looked for is about as many points as at
        // 1080p: at full size the search costs four times a 1080p one.
        const int shrink = std::max(1, std::min(grey.width(), grey.height()) / 1080);
        cv::Mat searched = view;
        if (shrink > 1)
            cv::resize(view, searched, cv::Size(grey.width() / shrink, grey.height() / shrink), 0, 0,
                       cv::INTER_AREA);
        cv::Mat equalised;
        cv::equalizeHist(searched, equalised);
        cascade->detectMultiScale(equalised, faces, 1.1, 5, 0, cv::Size(24, 24));
        size = QSize(equalised.cols, equalised.rows);
    } catch (const cv::Exception &error) {
        qCWarning(lcText) << "Quillo face detection failed:" << error.what();
        return {};
    }
    models.give(std::move(cascade));
    QList<QRectF> boxes;
    for (const cv::Rect &face : faces)
        boxes.append(QRectF(double(face.x) / size.width(), double(face.y) / size.height(),
                            double(face.width) / size.width(), double(face.height) / size.height()));
    return boxes;
}

} // namespace quillo
