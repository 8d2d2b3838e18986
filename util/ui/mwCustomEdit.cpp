#include "util/ui/mwCustomEdit.h"

#include "util/ui/EditorAccessible.h"
#include "util/KeyRouting.h"
#include "util/TextFile.h"
#include "util/FileSystem.h"
#include "util/ui/ReadableColours.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers ShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers ShiftAlt = Qt::ShiftModifier | Qt::AltModifier;

using C = TEditorCommand;

// The colours that follow the palette: the gutter in the button face (the bookmarks' column
// too, behind their digits), and the caret, black as ever on a light palette and the
// palette's text colour on a dark one, where black would not show.
void ApplyPaletteColours(TmwCustomEdit& editor)
{
    const QPalette palette = editor.palette();
    editor.setMarginsBackgroundColor(palette.color(QPalette::Button));
    editor.SendScintilla(QsciScintillaBase::SCI_SETMARGINBACKN, TmwCustomEdit::BookmarkMargin, palette.color(QPalette::Button));
    editor.setMarginsForegroundColor(palette.color(QPalette::ButtonText));
    editor.setCaretForegroundColor(IsDarkPalette(palette) ? palette.color(QPalette::Text) : QColor(Qt::black));
}

std::vector<TKeyBinding> BuildBindings()
{
    std::vector<TKeyBinding> b = {
        {Qt::Key_Up, None, C::ecUp}, {Qt::Key_Up, Shift, C::ecSelUp}, {Qt::Key_Up, Ctrl, C::ecScrollUp},
        {Qt::Key_Down, None, C::ecDown}, {Qt::Key_Down, Shift, C::ecSelDown}, {Qt::Key_Down, Ctrl, C::ecScrollDown},
        {Qt::Key_Left, None, C::ecLeft}, {Qt::Key_Left, Shift, C::ecSelLeft},
        {Qt::Key_Left, Ctrl, C::ecWordLeft}, {Qt::Key_Left, ShiftCtrl, C::ecSelWordLeft},
        {Qt::Key_Right, None, C::ecRight}, {Qt::Key_Right, Shift, C::ecSelRight},
        {Qt::Key_Right, Ctrl, C::ecWordRight}, {Qt::Key_Right, ShiftCtrl, C::ecSelWordRight},
        {Qt::Key_PageUp, None, C::ecPageUp}, {Qt::Key_PageUp, Shift, C::ecSelPageUp},
        {Qt::Key_PageUp, Ctrl, C::ecPageTop}, {Qt::Key_PageUp, ShiftCtrl, C::ecSelPageTop},
        {Qt::Key_PageDown, None, C::ecPageDown}, {Qt::Key_PageDown, Shift, C::ecSelPageDown},
        {Qt::Key_PageDown, Ctrl, C::ecPageBottom}, {Qt::Key_PageDown, ShiftCtrl, C::ecSelPageBottom},
        {Qt::Key_Home, None, C::ecLineStart}, {Qt::Key_Home, Shift, C::ecSelLineStart},
        {Qt::Key_Home, Ctrl, C::ecEditorTop}, {Qt::Key_Home, ShiftCtrl, C::ecSelEditorTop},
        {Qt::Key_End, None, C::ecLineEnd}, {Qt::Key_End, Shift, C::ecSelLineEnd},
        {Qt::Key_End, Ctrl, C::ecEditorBottom}, {Qt::Key_End, ShiftCtrl, C::ecSelEditorBottom},
        {Qt::Key_Insert, None, C::ecToggleMode}, {Qt::Key_Insert, Shift, C::ecPaste}, {Qt::Key_Insert, Ctrl, C::ecCopy},
        {Qt::Key_Delete, None, C::ecDeleteChar}, {Qt::Key_Delete, Shift, C::ecCut},
        {Qt::Key_Backspace, None, C::ecDeleteLastChar}, {Qt::Key_Backspace, Ctrl, C::ecDeleteLastWord},
        {Qt::Key_Return, None, C::ecLineBreak},
        {Qt::Key_Backspace, Alt, C::ecUndo}, {Qt::Key_Backspace, ShiftAlt, C::ecRedo},
        {Qt::Key_A, Ctrl, C::ecSelectAll}, {Qt::Key_C, Ctrl, C::ecCopy}, {Qt::Key_V, Ctrl, C::ecPaste},
        {Qt::Key_X, Ctrl, C::ecCut}, {Qt::Key_Z, Ctrl, C::ecUndo}, {Qt::Key_Z, ShiftCtrl, C::ecRedo},
        {Qt::Key_M, Ctrl, C::ecLineBreak}, {Qt::Key_N, Ctrl, C::ecInsertLine}, {Qt::Key_T, Ctrl, C::ecDeleteWord},
        {Qt::Key_Y, Ctrl, C::ecDeleteLine}, {Qt::Key_Y, ShiftCtrl, C::ecDeleteEOL},
        {Qt::Key_I, ShiftCtrl, C::ecBlockIndent}, {Qt::Key_U, ShiftCtrl, C::ecBlockUnindent},
    };
    for (int n = 0; n < 10; ++n) {
        b.push_back({Qt::Key_0 + n, Ctrl, static_cast<C>(static_cast<int>(C::ecGotoMarker0) + n)});
        b.push_back({Qt::Key_0 + n, ShiftCtrl, static_cast<C>(static_cast<int>(C::ecSetMarker0) + n)});
    }
    return b;
}

// Scintilla messages for the commands Scintilla carries out itself.
int ScintillaMessage(C command)
{
    switch (command) {
    case C::ecUp: return QsciScintillaBase::SCI_LINEUP;
    case C::ecSelUp: return QsciScintillaBase::SCI_LINEUPEXTEND;
    case C::ecScrollUp: return QsciScintillaBase::SCI_LINESCROLLUP;
    case C::ecDown: return QsciScintillaBase::SCI_LINEDOWN;
    case C::ecSelDown: return QsciScintillaBase::SCI_LINEDOWNEXTEND;
    case C::ecScrollDown: return QsciScintillaBase::SCI_LINESCROLLDOWN;
    case C::ecLeft: return QsciScintillaBase::SCI_CHARLEFT;
    case C::ecSelLeft: return QsciScintillaBase::SCI_CHARLEFTEXTEND;
    case C::ecWordLeft: return QsciScintillaBase::SCI_WORDLEFT;
    case C::ecSelWordLeft: return QsciScintillaBase::SCI_WORDLEFTEXTEND;
    case C::ecRight: return QsciScintillaBase::SCI_CHARRIGHT;
    case C::ecSelRight: return QsciScintillaBase::SCI_CHARRIGHTEXTEND;
    case C::ecWordRight: return QsciScintillaBase::SCI_WORDRIGHT;
    case C::ecSelWordRight: return QsciScintillaBase::SCI_WORDRIGHTEXTEND;
    case C::ecPageUp: return QsciScintillaBase::SCI_PAGEUP;
    case C::ecSelPageUp: return QsciScintillaBase::SCI_PAGEUPEXTEND;
    case C::ecPageTop: return QsciScintillaBase::SCI_STUTTEREDPAGEUP;
    case C::ecSelPageTop: return QsciScintillaBase::SCI_STUTTEREDPAGEUPEXTEND;
    case C::ecPageDown: return QsciScintillaBase::SCI_PAGEDOWN;
    case C::ecSelPageDown: return QsciScintillaBase::SCI_PAGEDOWNEXTEND;
    case C::ecPageBottom: return QsciScintillaBase::SCI_STUTTEREDPAGEDOWN;
    case C::ecSelPageBottom: return QsciScintillaBase::SCI_STUTTEREDPAGEDOWNEXTEND;
    case C::ecLineStart: return QsciScintillaBase::SCI_HOME;
    case C::ecSelLineStart: return QsciScintillaBase::SCI_HOMEEXTEND;
    case C::ecEditorTop: return QsciScintillaBase::SCI_DOCUMENTSTART;
    case C::ecSelEditorTop: return QsciScintillaBase::SCI_DOCUMENTSTARTEXTEND;
    case C::ecLineEnd: return QsciScintillaBase::SCI_LINEEND;
    case C::ecSelLineEnd: return QsciScintillaBase::SCI_LINEENDEXTEND;
    case C::ecEditorBottom: return QsciScintillaBase::SCI_DOCUMENTEND;
    case C::ecSelEditorBottom: return QsciScintillaBase::SCI_DOCUMENTENDEXTEND;
    case C::ecToggleMode: return QsciScintillaBase::SCI_EDITTOGGLEOVERTYPE;
    case C::ecPaste: return QsciScintillaBase::SCI_PASTE;
    case C::ecCopy: return QsciScintillaBase::SCI_COPY;
    case C::ecDeleteChar: return QsciScintillaBase::SCI_CLEAR;
    case C::ecCut: return QsciScintillaBase::SCI_CUT;
    case C::ecDeleteLastChar: return QsciScintillaBase::SCI_DELETEBACK;
    case C::ecDeleteLastWord: return QsciScintillaBase::SCI_DELWORDLEFT;
    case C::ecLineBreak: return QsciScintillaBase::SCI_NEWLINE;
    case C::ecSelectAll: return QsciScintillaBase::SCI_SELECTALL;
    case C::ecDeleteWord: return QsciScintillaBase::SCI_DELWORDRIGHT;
    case C::ecDeleteLine: return QsciScintillaBase::SCI_LINEDELETE;
    case C::ecDeleteEOL: return QsciScintillaBase::SCI_DELLINERIGHT;
    default: return 0;
    }
}

constexpr size_t kLoadPieceBytes = 1 << 16;

} // namespace

const std::vector<TKeyBinding>& EditorKeyBindings()
{
    static const std::vector<TKeyBinding> bindings = BuildBindings();
    return bindings;
}

TmwCustomEdit::TmwCustomEdit(QWidget* parent) : QsciScintilla(parent)
{
    FMarkers.fill({-1, 0});
    // No annotations. With them shown, Scintilla measures the font whenever the document's
    // styles are cleared, which would load the editor's font at start-up while the editor is
    // still hidden. Hidden before the font is set, for hiding them measures too.
    setAnnotationDisplay(AnnotationHidden);
#ifdef _WIN32
    setUtf8(false); // the ANSI code page
#else
    setUtf8(true);
#endif
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    // Looked up among the installed families: matching the font itself would search every
    // fallback when the family is missing, the costliest step of start-up.
    if (!QFontDatabase::families().contains(QStringLiteral("Courier New"))) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(10);
    }
    setFont(font);
    SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, font.family().toUtf8().constData());
    SendScintilla(SCI_STYLESETSIZE, STYLE_DEFAULT, 10);
    SendScintilla(SCI_STYLECLEARALL);

    setEolMode(EolUnix);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1UL);
    setWrapMode(WrapNone);
    setReadOnly(false);
    // The gutter, 40 pixels in the button-face colour (wider when the line numbers need it):
    // the line numbers, then the bookmarks, each shown as its digit.
    setMarginWidth(2, 0);
    setMarginType(LineNumberMargin, NumberMargin);
    setMarginType(BookmarkMargin, SymbolMargin);
    setMarginWidth(BookmarkMargin, BookmarkMarginWidth);
    SendScintilla(SCI_SETMARGINTYPEN, BookmarkMargin, SC_MARGIN_COLOUR);
    ApplyPaletteColours(*this);
    SendScintilla(SCI_SETMARGINMASKN, BookmarkMargin, 0xFFC00UL);
    // The design width until the editor is first shown: measuring the numbers would load
    // the editor's font at start-up, while the window opens on another page.
    setMarginWidth(LineNumberMargin, GutterDesignWidth - BookmarkMarginWidth);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { UpdateGutterWidth(); });
    viewport()->setCursor(Qt::IBeamCursor);
    // Scintilla paints every pixel of what it is asked to paint, so the viewport's background
    // is not filled first: a repaint of the whole text writes the window's pixels once, not twice.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Every key goes through the binding table; Scintilla's own key map stays empty.
    SendScintilla(SCI_CLEARALLCMDKEYS);

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &TmwCustomEdit::OnModified);
    // The change after the save point starts a new undo step. (An undo that reaches it
    // leaves the next step unknown in any case.)
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this, [this] {
        if (!FEdit.active) FLast = {TLastKind::Boundary};
    });
    AnswerAccessibleQuietlyFor(staticMetaObject.className());
}

void TmwCustomEdit::showEvent(QShowEvent* e)
{
    // The bookmarks' pictures are drawn and the gutter measured when the editor is first
    // shown, not at start-up (the window opens on another page); nothing of either is drawn
    // before then.
    if (!FShown) {
        FShown = true;
        DefineBookmarkMarkers();
        UpdateGutterWidth();
        // The horizontal scroll bar as wide as the widest line drawn so far. Set here, for
        // Scintilla measures the font when told to track the widths.
        SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
        SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
    }
    QsciScintilla::showEvent(e);
}

void TmwCustomEdit::DefineBookmarkMarkers()
{
    // Each bookmark is its digit, drawn bold in dark blue as a picture the height of a line:
    // Scintilla's own character markers come out too small to read in a column this narrow.
    const int height = std::max(1, static_cast<int>(SendScintilla(SCI_TEXTHEIGHT, 0UL)));
    QFont digitFont = font();
    digitFont.setBold(true);
    digitFont.setPixelSize(std::max(8, height - 3));
    for (int n = 0; n < 10; ++n) {
        QImage picture(BookmarkMarginWidth, height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setFont(digitFont);
        painter.setPen(QColor(0, 0, 160));
        painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(n));
        painter.end();
        markerDefine(picture, FirstBookmarkMarker + n);
    }
}

int TmwCustomEdit::GutterWidth() const { return marginWidth(LineNumberMargin) + marginWidth(BookmarkMargin); }

void TmwCustomEdit::UpdateGutterWidth()
{
    // As many nines as the last line number has digits, with a little room either side.
    if (!FShown) return;
    const int digits = static_cast<int>(std::to_string(std::max(1, LineCount())).size());
    if (digits == FGutterDigits) return;
    FGutterDigits = digits;
    // A text argument goes with a uintptr_t: on 64-bit Windows unsigned long is narrower, and
    // with it the call would be ambiguous between the text and the colour overloads.
    const int text = static_cast<int>(SendScintilla(SCI_TEXTWIDTH, static_cast<uintptr_t>(STYLE_LINENUMBER),
                                                    std::string(static_cast<size_t>(digits), '9').c_str()));
    setMarginWidth(LineNumberMargin, std::max(GutterDesignWidth - BookmarkMarginWidth, text + 8));
}

int TmwCustomEdit::LineCount() const
{
    if (FNoLines && TextLength() == 0) return 0;
    return static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
}

std::string_view TmwCustomEdit::Line(int index) const
{
    if (index < 0 || index >= LineCount()) return {};
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(index));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(index));
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return std::string_view(text + start, static_cast<size_t>(end - start));
}

size_t TmwCustomEdit::TextLength() const { return static_cast<size_t>(SendScintilla(SCI_GETLENGTH)); }

std::string TmwCustomEdit::Text() const
{
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return std::string(text, TextLength());
}

void TmwCustomEdit::SetFileBytes(std::string_view bytes)
{
    ++FProgramChange;
    // A replaced text is no user edit: it is kept out of the undo history (no copy of it
    // there), and no change notification carries it, which spares QScintilla converting
    // the whole old and new text for its accessibility events.
    const long eventMask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0UL);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_CLEARALL);
    // Room for the whole text at once; it then arrives in pieces, so that no second full
    // copy of a large file is made on the way.
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(bytes.size() + 1));
    const auto finish = [&](bool noLines) {
        SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
        SendScintilla(SCI_EMPTYUNDOBUFFER);
        SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask));
        SendScintilla(SCI_GOTOPOS, 0UL);
        --FProgramChange;
        FNoLines = noLines;
        FUndoDepth = FRedoDepth = 0;
        FLast = {TLastKind::Boundary}; // an empty undo history: the first change starts a step
    };
    bool noLines = true;
    try {
        FileBytesToEditorTextPieces(bytes, noLines, kLoadPieceBytes, [this](std::string_view piece) {
            SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(piece.size()), piece.data());
        });
    } catch (...) {
        // Never half a text: the editor is left empty and the error goes on to the caller.
        SendScintilla(SCI_CLEARALL);
        finish(true);
        throw;
    }
    finish(noLines);
}

void TmwCustomEdit::Clear() { SetFileBytes({}); }

void TmwCustomEdit::AddEmptyLine()
{
    if (FNoLines) {
        FNoLines = false;
        return;
    }
    ++FProgramChange;
    SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(1), "\n");
    --FProgramChange;
}

void TmwCustomEdit::AppendTextRange(size_t from, size_t count, std::string& out) const
{
    const std::size_t at = out.size();
    out.resize(at + count + 1); // the editor ends the range with a NUL
    SendScintilla(SCI_GETTEXTRANGE, static_cast<long>(from), static_cast<long>(from + count), out.data() + at);
    out.resize(at + count);
}

std::string TmwCustomEdit::FileBytes() const
{
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return EditorTextToFileBytes(std::string_view(text, TextLength()), FNoLines);
}

void TmwCustomEdit::LoadFromFile(const std::string& path) { SetFileBytes(ReadShownText(path, MaxEditorTextBytes).bytes); }
void TmwCustomEdit::SaveToFile(const std::string& path, const std::string& backupPath) const
{
    SaveFileBytes(path, FileBytes(), backupPath);
}

int TmwCustomEdit::PositionOf(int column, int line) const
{
    const int lines = static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
    line = std::clamp(line, 1, lines) - 1;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    return static_cast<int>(std::clamp<long>(start + std::max(column, 1) - 1, start, end));
}

int TmwCustomEdit::CaretX() const
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    return static_cast<int>(pos - SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)) + 1);
}

int TmwCustomEdit::CaretY() const
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)) + 1);
}

// Moving the caret keeps the selection's other end, as the block of the selection does.
void TmwCustomEdit::SetCaretX(int column)
{
    SendScintilla(SCI_SETCURRENTPOS, static_cast<unsigned long>(PositionOf(column, CaretY())));
}

void TmwCustomEdit::SetCaretY(int line)
{
    SendScintilla(SCI_SETCURRENTPOS, static_cast<unsigned long>(PositionOf(CaretX(), line)));
}

void TmwCustomEdit::SetCaretXY(int column, int line)
{
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(PositionOf(column, line)));
}

void TmwCustomEdit::SetBlockBegin(int column, int line)
{
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(PositionOf(column, line)));
}

void TmwCustomEdit::SetBlockEnd(int column, int line)
{
    SendScintilla(SCI_SETCURRENTPOS, static_cast<unsigned long>(PositionOf(column, line)));
}

std::pair<int, int> TmwCustomEdit::BlockEnd() const
{
    const long pos = std::max(SendScintilla(SCI_GETANCHOR), SendScintilla(SCI_GETCURRENTPOS));
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return {static_cast<int>(pos - start + 1), static_cast<int>(line + 1)};
}

std::string TmwCustomEdit::SelText() const
{
    const long a = SendScintilla(SCI_GETSELECTIONSTART);
    const long b = SendScintilla(SCI_GETSELECTIONEND);
    if (b <= a) return {};
    const char* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return std::string(text + a, static_cast<size_t>(b - a));
}

bool TmwCustomEdit::SelAvail() const
{
    return SendScintilla(SCI_GETSELECTIONEND) > SendScintilla(SCI_GETSELECTIONSTART);
}

void TmwCustomEdit::EnsureCursorPosVisible() { SendScintilla(SCI_SCROLLCARET); }

namespace {

// The notification bits of a change once made; the notifications before a change keep
// their own bits. Scintilla notifies a change when any of its bits is in the mask.
constexpr long kChangeBits = QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT |
                             QsciScintillaBase::SC_PERFORMED_USER | QsciScintillaBase::SC_PERFORMED_UNDO |
                             QsciScintillaBase::SC_PERFORMED_REDO | QsciScintillaBase::SC_MULTISTEPUNDOREDO |
                             QsciScintillaBase::SC_LASTSTEPINUNDOREDO | QsciScintillaBase::SC_MULTILINEUNDOREDO |
                             QsciScintillaBase::SC_STARTACTION;
constexpr long kBeforeBits = QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;

} // namespace

void TmwCustomEdit::OnModified(int position, int modificationType, const char*, int length, int,
                               int, int, int, int, int)
{
    if (modificationType & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) {
        if (FEdit.active && FEdit.seen) BeforeChange(position, modificationType, length);
        return;
    }
    if (!(modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
    // A change outside the editor's own edits leaves the next undo step unknown.
    if (!FEdit.active) FLast = {};
    UserChanged(modificationType);
}

void TmwCustomEdit::UserChanged(int modificationType)
{
    if (modificationType & SC_MOD_INSERTTEXT) FNoLines = false;
    if (FProgramChange > 0) return;
    if ((modificationType & SC_PERFORMED_USER) && (modificationType & SC_STARTACTION)) {
        FUndoDepth = std::min(FUndoDepth + 1, MaxUndo);
        FRedoDepth = 0;
    }
    if (OnChange) OnChange();
}

bool TmwCustomEdit::EmptySelection() const
{
    return SendScintilla(SCI_GETSELECTIONS) == 1 && SendScintilla(SCI_GETSELECTIONEMPTY);
}

bool TmwCustomEdit::LoneCaret() const { return EmptySelection() && !SendScintilla(SCI_GETOVERTYPE); }

// 1 when Scintilla starts a new undo step with this change made on its own (no undo group
// open), 0 when it joins the step of the last change, -1 when the last change is unknown.
int TmwCustomEdit::StartsUndoStep(const TLastChange& last, bool insert, long position, long length)
{
    switch (last.kind) {
    case TLastKind::Unknown: return -1;
    case TLastKind::Boundary: return 1;
    case TLastKind::Insert: return insert && position == last.position + last.length ? 0 : 1;
    case TLastKind::Delete:
        return !insert && (length == 1 || length == 2) && (position + length == last.position || position == last.position)
                   ? 0
                   : 1;
    }
    return -1;
}

void TmwCustomEdit::SetEventMask(long mask)
{
    if (SendScintilla(SCI_GETMODEVENTMASK) != mask) SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
}

bool TmwCustomEdit::BeginEdit(TEditShape shape)
{
    if (FEdit.active) {
        // An edit inside an edit (a listener's): the rest is notified by Scintilla.
        TellQuietChange(false);
        SetEventMask(FEdit.mask);
        FEdit.seen = FEdit.quiet = false;
        return false;
    }
    FEdit = {};
    FEdit.active = true;
    FEdit.shape = shape;
    FEdit.mask = SendScintilla(SCI_GETMODEVENTMASK);
    FEdit.seen = (FEdit.mask & kBeforeBits) == kBeforeBits;
    // An assistive technology reads QScintilla's own events: then every change is told by it.
    FEdit.quiet = FEdit.seen && FProgramChange == 0 && !QAccessible::isActive();
    return true;
}

void TmwCustomEdit::BeforeChange(int position, int modificationType, int length)
{
    TellQuietChange(false); // the change before this one is done: the text is as it left it
    const bool insert = modificationType & SC_MOD_BEFOREINSERT;
    const int performed = modificationType & (SC_PERFORMED_USER | SC_PERFORMED_UNDO | SC_PERFORMED_REDO);
    int starts = -1;
    if (performed == SC_PERFORMED_USER && FEdit.shape != TEditShape::UndoRedo) {
        starts = FEdit.shape == TEditShape::Grouped ? (FEdit.changes == 0 ? 1 : 0)
                                                    : StartsUndoStep(FLast, insert, position, length);
        FLast = {insert ? TLastKind::Insert : TLastKind::Delete, position, length};
    } else if (performed != SC_PERFORMED_USER && FEdit.shape == TEditShape::UndoRedo) {
        starts = 0;
    }
    ++FEdit.changes;
    const bool quiet = FEdit.quiet && starts >= 0;
    SetEventMask(quiet ? FEdit.mask & ~kChangeBits : FEdit.mask);
    if (!quiet) return;
    TQuietChange& change = FEdit.waiting;
    change.waiting = true;
    change.type = (insert ? SC_MOD_INSERTTEXT : SC_MOD_DELETETEXT) | performed | (starts > 0 ? SC_STARTACTION : 0);
    change.position = position;
    change.length = length;
    change.lines = SendScintilla(SCI_GETLINECOUNT);
    change.text.clear();
    if (!insert) {
        change.text.resize(static_cast<size_t>(length) + 1);
        SendScintilla(SCI_GETTEXTRANGE, static_cast<long>(position), static_cast<long>(position + length),
                      change.text.data());
        change.text.resize(static_cast<size_t>(length));
    }
}

// Tells a change made without its notification, as Scintilla would have told it: the
// change signal, then the modification with its text and the lines it added.
void TmwCustomEdit::TellQuietChange(bool last)
{
    if (!FEdit.waiting.waiting) return;
    TQuietChange change = std::move(FEdit.waiting);
    FEdit.waiting = {};
    const long linesAdded = SendScintilla(SCI_GETLINECOUNT) - change.lines;
    if (change.type & SC_MOD_INSERTTEXT) {
        change.text.resize(static_cast<size_t>(change.length) + 1);
        SendScintilla(SCI_GETTEXTRANGE, static_cast<long>(change.position),
                      static_cast<long>(change.position + change.length), change.text.data());
        change.text.resize(static_cast<size_t>(change.length));
    }
    if (change.type & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO)) {
        if (!last || FEdit.changes > 1) change.type |= SC_MULTISTEPUNDOREDO; // told before the next one
        if (linesAdded != 0) FEdit.multiLine = true;
        if (last) change.type |= SC_LASTSTEPINUNDOREDO | (FEdit.multiLine ? SC_MULTILINEUNDOREDO : 0);
    }
    emit SCEN_CHANGE();
    emit SCN_MODIFIED(static_cast<int>(change.position), change.type, change.text.c_str(),
                      static_cast<int>(change.length), static_cast<int>(linesAdded), 0, 0, 0, 0, 0);
}

void TmwCustomEdit::EndEdit()
{
    // The last change is told with the mask back as it was, so that anything its listeners
    // change is notified as usual.
    SetEventMask(FEdit.mask);
    TellQuietChange(true);
    // A group with changes ends the step. A group without one may have closed the step or
    // never opened (a paste of nothing), and an undo or a redo leaves Scintilla's history
    // where only its notification tells the next step.
    if (!FEdit.seen) FLast = {};
    else if (FEdit.shape == TEditShape::Grouped) FLast = {FEdit.changes > 0 ? TLastKind::Boundary : TLastKind::Unknown};
    else if (FEdit.shape == TEditShape::UndoRedo && FEdit.changes > 0) FLast = {};
    FEdit.active = false;
}

void TmwCustomEdit::TypeKey(QKeyEvent* e)
{
    // Typing at a lone caret adds its text on its own; over a selection or in overtype
    // mode, Scintilla makes the key one undo group.
    const bool edit = BeginEdit(LoneCaret() ? TEditShape::Single : TEditShape::Grouped);
    QsciScintilla::keyPressEvent(e);
    if (edit) EndEdit();
}

void TmwCustomEdit::Undo()
{
    if (FUndoDepth == 0 || !SendScintilla(SCI_CANUNDO)) return;
    SendScintilla(SCI_UNDO);
    --FUndoDepth;
    ++FRedoDepth;
}

void TmwCustomEdit::Redo()
{
    if (FRedoDepth == 0 || !SendScintilla(SCI_CANREDO)) return;
    SendScintilla(SCI_REDO);
    --FRedoDepth;
    FUndoDepth = std::min(FUndoDepth + 1, MaxUndo);
}

void TmwCustomEdit::InsertLine()
{
    // A line break at the caret, the caret staying where it was.
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    SendScintilla(SCI_NEWLINE);
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(pos));
}

void TmwCustomEdit::IndentBlock(bool indent)
{
    const long a = SendScintilla(SCI_GETSELECTIONSTART);
    const long b = SendScintilla(SCI_GETSELECTIONEND);
    const long first = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(a));
    long last = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(b));
    if (last > first && SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(last)) == b) --last;
    SendScintilla(SCI_BEGINUNDOACTION);
    for (long line = first; line <= last; ++line) {
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        if (indent) {
            SendScintilla(SCI_INSERTTEXT, static_cast<uintptr_t>(start), " ");
        } else if (SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(start)) == ' ') {
            SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(start), 1L);
        }
    }
    SendScintilla(SCI_ENDUNDOACTION);
}

void TmwCustomEdit::ExecuteCommand(TEditorCommand command)
{
    bool edit = false;
    switch (command) {
    case C::ecDeleteLastChar:
    case C::ecDeleteChar:
    case C::ecLineBreak:
    case C::ecInsertLine:
        // One change at a lone caret; with a selection, one undo group.
        edit = BeginEdit(EmptySelection() ? TEditShape::Single : TEditShape::Grouped);
        break;
    case C::ecPaste:
    case C::ecCut: edit = BeginEdit(TEditShape::Grouped); break;
    case C::ecUndo:
    case C::ecRedo: edit = BeginEdit(TEditShape::UndoRedo); break;
    default:
        break;
    }
    RunCommand(command);
    if (edit) {
        EndEdit();
        return;
    }
    // Moving the caret, selecting, copying and the bookmarks leave the undo history as it
    // is; any other command may end an undo step without changing the text (an unindent of
    // nothing).
    const bool keepsHistory = (command >= C::ecUp && command <= C::ecToggleMode) || command == C::ecCopy ||
                              command == C::ecSelectAll || command >= C::ecGotoMarker0;
    if (!keepsHistory) FLast = {};
}

void TmwCustomEdit::RunCommand(TEditorCommand command)
{
    const int first = static_cast<int>(command);
    if (command >= C::ecGotoMarker0 && command <= C::ecGotoMarker9) {
        const auto& [handle, column] = FMarkers[first - static_cast<int>(C::ecGotoMarker0)];
        if (handle < 0) return;
        const long line = SendScintilla(SCI_MARKERLINEFROMHANDLE, static_cast<unsigned long>(handle));
        if (line < 0) return;
        SetCaretXY(column, static_cast<int>(line) + 1);
        EnsureCursorPosVisible();
        return;
    }
    if (command >= C::ecSetMarker0 && command <= C::ecSetMarker9) {
        const int n = first - static_cast<int>(C::ecSetMarker0);
        auto& [handle, column] = FMarkers[n];
        if (handle >= 0) SendScintilla(SCI_MARKERDELETEHANDLE, static_cast<unsigned long>(handle));
        handle = static_cast<int>(SendScintilla(SCI_MARKERADD, static_cast<unsigned long>(CaretY() - 1),
                                                static_cast<long>(FirstBookmarkMarker + n)));
        column = CaretX();
        return;
    }
    switch (command) {
    case C::ecUndo: Undo(); return;
    case C::ecRedo: Redo(); return;
    case C::ecInsertLine: InsertLine(); return;
    case C::ecBlockIndent: IndentBlock(true); return;
    case C::ecBlockUnindent: IndentBlock(false); return;
    default: break;
    }
    if (const int message = ScintillaMessage(command)) SendScintilla(static_cast<unsigned int>(message));
}

QAction* TmwCustomEdit::PopupActionFor(const QKeyEvent* e) const
{
    if (!FPopupMenu) return nullptr;
    const QKeySequence pressed(e->keyCombination());
    for (QAction* action : FPopupMenu->actions())
        if (!action->isSeparator() && !action->shortcut().isEmpty() && action->shortcut() == pressed)
            return action;
    return nullptr;
}

const TKeyBinding* TmwCustomEdit::BindingFor(const QKeyEvent* e) const
{
    int key = e->key();
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    // A key of the digit row counts as its digit: X11 reports Shift+Ctrl+3 as Ctrl+Shift+#
    // (on US keyboards) and French keyboards type no digit there without Shift.
    if (const int digit = DigitRowDigit(e->nativeScanCode()); digit >= 0) key = Qt::Key_0 + digit;
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    for (const TKeyBinding& binding : EditorKeyBindings())
        if (binding.key == key && binding.modifiers == mods) return &binding;
    return nullptr;
}

bool TmwCustomEdit::event(QEvent* e)
{
    if (e->type() == QEvent::PaletteChange) ApplyPaletteColours(*this);
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (PopupActionFor(ke) || BindingFor(ke)) {
            e->accept();
            return true;
        }
    }
    return QsciScintilla::event(e);
}

void TmwCustomEdit::keyPressEvent(QKeyEvent* e)
{
    if (OnKeyDown) OnKeyDown();
    if (QAction* action = PopupActionFor(e)) {
        FLast = {}; // an item may do anything
        if (action->isEnabled()) action->trigger();
        e->accept();
        return;
    }
    const TKeyBinding* binding = BindingFor(e);
    const QString text = e->text();
    TKeyPress press;
    press.bound = binding != nullptr;
    press.ctrl = e->modifiers() & Qt::ControlModifier;
    press.alt = e->modifiers() & Qt::AltModifier;
    press.keypad = e->modifiers() & Qt::KeypadModifier;
    press.printableText = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
    switch (RouteKey(press)) {
    case TKeyRoute::Command:
        ExecuteCommand(binding->command);
        e->accept();
        return;
    case TKeyRoute::Drop:
        e->ignore(); // unbound command keys insert nothing
        return;
    case TKeyRoute::Editor:
        break;
    }
    TypeKey(e);
}

void TmwCustomEdit::focusInEvent(QFocusEvent* e)
{
    QsciScintilla::focusInEvent(e);
    if (OnEnter) OnEnter();
}

void TmwCustomEdit::focusOutEvent(QFocusEvent* e)
{
    QsciScintilla::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason && OnExit) OnExit();
}

// The left button moves the caret or selects, which leaves the undo history as it is; the
// middle one pastes the selection (an undo group even when empty). A drop is a group too,
// and an input method composes text in a step of its own.
void TmwCustomEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) FLast = {};
    QsciScintilla::mousePressEvent(e);
}

void TmwCustomEdit::dropEvent(QDropEvent* e)
{
    FLast = {};
    QsciScintilla::dropEvent(e);
}

void TmwCustomEdit::inputMethodEvent(QInputMethodEvent* e)
{
    FLast = {};
    QsciScintilla::inputMethodEvent(e);
}

void TmwCustomEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QsciScintilla::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && viewport()->rect().contains(e->position().toPoint()) && OnClick) OnClick();
}

void TmwCustomEdit::contextMenuEvent(QContextMenuEvent* e)
{
    if (FPopupMenu) FPopupMenu->exec(e->globalPos());
}

bool TmwCustomEdit::focusNextPrevChild(bool next)
{
    // Tab moves the focus on, as in a dialog.
    return QWidget::focusNextPrevChild(next);
}
