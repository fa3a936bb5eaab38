/*
 * Measures how wide a text runs by shaping it with HarfBuzz over one font shared by every caller.
 * FontSlot holds the font's file and the loaded font under a mutex: currentFont loads it on the
 * first call after start or after setWidthFontFile cleared it, and hands out a shared pointer.
 * Because of that pointer, a text being shaped keeps its font alive even while another is swapped
 * in. textWidth adds up the glyph advances in font units and scales them to the pixel size asked
 * for.
 */
#include "textwidth.h"

#include <QFile>

#include <hb.h>

#include <memory>
#include <mutex>

namespace larkspire::pages {

namespace {

struct Font
{
    QString file;
    hb_font_t *font = nullptr;
    unsigned int unitsPerEm = 0;
    // When the file cannot be read, or has no glyphs or no units per em, font stays null;
    // textWidth then answers nothing and widthFont reports the font as unreadable.
    explicit Font(const QString &path)
        : file(path)
    {
        hb_blob_t *blob = hb_blob_create_from_file_or_fail(QFile::encodeName(path).constData());
        if (!blob)
            return;
        hb_face_t *face = hb_face_create(blob, 0);
        // The face holds its own reference to the blob, so the blob can be released here.
        hb_blob_destroy(blob);
        unitsPerEm = hb_face_get_upem(face);
        if (hb_face_get_glyph_count(face) > 0 && unitsPerEm > 0) {
            font = hb_font_create(face);
            // Advances in font units: scaled to the size asked for at the end.
            hb_font_set_scale(font, int(unitsPerEm), int(unitsPerEm));
            // Made immutable, the font may be shaped with from every thread.
            hb_font_make_immutable(font);
        }
        hb_face_destroy(face);
    }
    ~Font() { hb_font_destroy(font); }
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;
};

// The font in use, made by the first thread to ask; shared, so that one
// replaced in a test outlives any measure still holding it.
struct FontSlot
{
    std::mutex mutex;
    QString file = QLatin1String(kWidthFontFile);
    std::shared_ptr<const Font> font;
};

FontSlot &fontSlot()
{
    static FontSlot slot;
    return slot;
}

std::shared_ptr<const Font> currentFont()
{
    FontSlot &slot = fontSlot();
    const std::lock_guard lock(slot.mutex);
    // The font is made while the mutex is held, so two threads asking at once never both load it.
    if (!slot.font)
        slot.font = std::make_shared<const Font>(slot.file);
    return slot.font;
}

} // namespace

WidthFont widthFont()
{
    const std::shared_ptr<const Font> font = currentFont();
    return {font->file, font->font != nullptr};
}

void setWidthFontFile(const QString &file)
{
    FontSlot &slot = fontSlot();
    const std::lock_guard lock(slot.mutex);
    slot.file = file.isEmpty() ? QLatin1String(kWidthFontFile) : file;
    // The next currentFont loads the new file, while a measure still holding the old font keeps it
    // until it ends.
    slot.font.reset();
}

std::optional<double> textWidth(QStringView text, double fontPixels)
{
    const std::shared_ptr<const Font> shared = currentFont();
    const Font &font = *shared;
    if (!font.font)
        return std::nullopt;
    std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
    hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()), 0,
                        int(text.size()));
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(font.font, buffer.get(), nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
    double units = 0;
    for (unsigned int i = 0; i < count; ++i)
        units += infos[i].codepoint == 0 ? double(font.unitsPerEm) : double(positions[i].x_advance);
    // For example, 1000 units at 20 pixels in a 2048-unit em gives 1000 × 20 / 2048 ≈ 9.77 pixels.
    return units * fontPixels / font.unitsPerEm;
}

} // namespace larkspire::pages
