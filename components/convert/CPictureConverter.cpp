#include "CPictureConverter.h"

#include <cstdint>

namespace {

std::int64_t Area(const Picture& picture) noexcept { return std::int64_t(picture.m_nWidth) * picture.m_nHeight; }

} // namespace

void CPictureConverter::Convert(const Picture& source, const Picture& target)
{
    const bool sameSize = source.m_nWidth == target.m_nWidth && source.m_nHeight == target.m_nHeight;
    const YuvMatrix& sourceMatrix = YuvMatrixFor(source.m_nHeight);
    const YuvMatrix& targetMatrix = YuvMatrixFor(target.m_nHeight);
    const bool sourceRgb = IsRgb(source.m_eLayout), targetRgb = IsRgb(target.m_eLayout);
    const bool sameFamily = sourceRgb == targetRgb && (sourceRgb || &sourceMatrix == &targetMatrix);
    const PixelLayout sourceWorking = WorkingLayoutOf(source.m_eLayout);
    if (sameFamily) {
        if (sameSize && sourceWorking == WorkingLayoutOf(target.m_eLayout))
            m_oCodec.Repack(source, target);
        else
            ResizeInto(Working(source), target);
        return;
    }
    if (sameSize) {
        m_oCodec.Transcode(source, sourceMatrix, target, targetMatrix);
    } else if (Area(target) < Area(source)) {
        const Picture smaller = m_oMiddle.Lay(sourceWorking, target.m_nWidth, target.m_nHeight);
        m_oResizer.Resize(Working(source), smaller);
        m_oCodec.Transcode(smaller, sourceMatrix, target, targetMatrix);
    } else {
        const Picture converted = m_oMiddle.Lay(WorkingLayoutOf(target.m_eLayout), source.m_nWidth, source.m_nHeight);
        m_oCodec.Transcode(source, sourceMatrix, converted, targetMatrix);
        ResizeInto(converted, target);
    }
}

Picture CPictureConverter::Working(const Picture& source)
{
    if (IsWorkingLayout(source.m_eLayout))
        return source;
    const Picture working = m_oSourceWork.Lay(WorkingLayoutOf(source.m_eLayout), source.m_nWidth, source.m_nHeight);
    m_oCodec.Repack(source, working);
    return working;
}

void CPictureConverter::ResizeInto(const Picture& working, const Picture& target)
{
    if (IsWorkingLayout(target.m_eLayout)) {
        m_oResizer.Resize(working, target);
        return;
    }
    const Picture resized = m_oTargetWork.Lay(WorkingLayoutOf(target.m_eLayout), target.m_nWidth, target.m_nHeight);
    m_oResizer.Resize(working, resized);
    m_oCodec.Repack(resized, target);
}
