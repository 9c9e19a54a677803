/*
 * Draws one small picture per state and keeps the list's row icons and tips up to date. The
 * pictures are added in the order of the StateIcon values, so a state's number is also its index
 * in the image list. Icons live in the list control, tips in a vector here, both addressed by row.
 */
#include "RowStates.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/pen.h>

namespace {
constexpr int kIconSize = 16;

// A dot for a glove's link; a play triangle or pause bars for a replayed glove.
wxBitmap Dot(StateIcon icon) {
    const display::Rgb8 c = IconColour(icon);
    wxBitmap bitmap(kIconSize, kIconSize, 24);
    {
        // The DC lives in this block alone: the bitmap must be released from it before the mask is
        // made.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const wxColour fill(static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                            static_cast<unsigned char>(c.b));
        dc.SetPen(wxPen(wxColour(40, 40, 40), 1));
        dc.SetBrush(wxBrush(fill));
        if (icon == StateIcon::ReplayPlaying) {
            // With a size of 16 the corners are (3,2), (14,8) and (3,14).
            const wxPoint play[] = {{3, 2}, {kIconSize - 2, kIconSize / 2}, {3, kIconSize - 2}};
            dc.DrawPolygon(3, play);
        } else if (icon == StateIcon::ReplayPaused) {
            dc.DrawRectangle(3, 2, 4, kIconSize - 4);
            // The bars cover x 3 to 6 and 9 to 12.
            dc.DrawRectangle(kIconSize - 7, 2, 4, kIconSize - 4);
        } else {
            dc.DrawEllipse(2, 2, kIconSize - 4, kIconSize - 4);
        }
    }
    // White around the dot is see-through, so it sits on any row colour.
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}
} // namespace

RowStates::RowStates(wxListCtrl* list) : m_list(list) {
    auto* images = new wxImageList(kIconSize, kIconSize, true, kStateIcons);
    for (int i = 0; i < kStateIcons; ++i)
        images->Add(Dot(static_cast<StateIcon>(i)));
    // Assigning hands the image list to the control, which deletes it.
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
}

int RowStates::IconAt(int row) const {
    wxListItem item;
    item.SetId(row);
    item.SetMask(wxLIST_MASK_IMAGE);
    return m_list->GetItem(item) ? item.GetImage() : -1;
}

wxString RowStates::TipAt(int row) const {
    return row >= 0 && row < static_cast<int>(m_tips.size()) ? m_tips[row] : wxString();
}

// The row must not be negative; rows skipped while growing get empty tips. The image is set only
// if it differs, which spares the list a needless redraw.
void RowStates::Show(int row, StateIcon icon, const wxString& tip) {
    if (row >= static_cast<int>(m_tips.size()))
        m_tips.resize(row + 1);
    m_tips[row] = tip;
    const int image = static_cast<int>(icon);
    if (IconAt(row) != image)
        m_list->SetItemImage(row, image);
}

// Drops the tips from this row count on, so that a row added later does not inherit an old one.
void RowStates::Trim(int rows) {
    if (rows < static_cast<int>(m_tips.size()))
        m_tips.resize(rows);
}
