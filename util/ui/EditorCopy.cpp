/*
 * Fills a sliced copy from an editor, one range per TakeEditorSlice() call. Edits between calls
 * reach the copy through the CutBackOnEdits() connection, which therefore has to exist before the
 * first slice is taken.
 */
#include "util/ui/EditorCopy.h"

#include "util/SlicedCopy.h"
#include "util/ui/mwCustomEdit.h"

#include <algorithm>

QMetaObject::Connection CutBackOnEdits(TmwCustomEdit& editor, TSlicedCopy& copy)
{
    // The lambda holds copy by reference: drop the connection before copy is destroyed.
    return QObject::connect(&editor, &QsciScintillaBase::SCN_MODIFIED, &editor, [&copy](int position, int type) {
        if (type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT))
            copy.Edited(static_cast<std::size_t>(std::max(position, 0)));
    });
}

bool TakeEditorSlice(const TmwCustomEdit& editor, TSlicedCopy& copy)
{
    return copy.Next(editor.TextLength(), [&editor](std::size_t from, std::size_t count, std::string& out) {
        editor.AppendTextRange(from, count, out);
    });
}
