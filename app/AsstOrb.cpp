/*
 * Holds the quick tips as two parallel lists, titles and texts, and hands them to a window that
 * shows them. The lists are filled from the built-in topics or from a component stream, and
 * Execute copies them into the window afresh at each call, so topics changed in between show at
 * the next one. The window is made at the first Execute and kept by a guarded pointer, because the
 * owner may destroy it before this component goes. When topics are shown or written, the titles
 * set their number and a missing text counts as empty.
 */
#include "app/AsstOrb.h"

#include "app/AsstOrbForm.h"
#include "framework/ComponentStream.h"
#include "framework/Graphp.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Keeps a title next to its text in the table below, so the two cannot slip out of step there;
// AddStandardTopics parts them into the two lists.
struct TTopic {
    QString Title, Text;
};

// Titles and texts exactly as the tips window shows them ("\r\n" breaks
// the lines of a text).
const TTopic kStandardTopics[] = {
    {QStringLiteral("How do I create a new calendar?"),
     QStringLiteral("To create a new calendar, select New from the File menu. You will be shown the  Calendar "
                    "Properties dialog. Go through each tab and decide how you want your new calendar to look "
                    "\r\n")},
    {QStringLiteral("How to I change the look (layout) of an existing calendar ?"),
     QStringLiteral("Select Properties from the File menu, or click on the toolbar button next to the printer "
                    "icon.  Change any of the properties that you like, and press Ok to save the changes. See "
                    "the help file FAQ  for \"Are there any problems with changing the layout of an existing "
                    "calendar?\" for important information.\r\n")},
    {QStringLiteral("How do I type entries into the calendar?"),
     QStringLiteral("To enter text, click on one of the date cells with the mouse. A black outline appears "
                    "around that cell, and you can see the cursor blinking within the cell. You can start "
                    "typing at this time. Use the toolbar at the top to change the font, font size, font "
                    "attributes (bold, italic, underline) and alignment (left, right center).\r\n \r\nNote: "
                    "The calendar layout must be one of the following types: 1 Month Calendar, One Week "
                    "Planner, Two Week Planner or Day Planner. Text may only be entered into any of the date "
                    "cells (i.e. the areas on the calendar containing individual days). You cannot, for "
                    "instance, click on the calendar title, or on one of the mini-calendars and enter "
                    "text.\r\n ")},
    {QStringLiteral("How do I change the text attributes for the date cell text (i.e. font, color, etc)?"),
     QStringLiteral("Use the toolbar at the top to change the font, font size, font attributes (bold, italic, "
                    "underline) and alignment (left, right center).\r\n\r\nTo select all the text, click in "
                    "the date cell, and then click the Select All button on the toolbar, or press <Ctrl> <A>. "
                    "\r\n\r\nTo select less than the full text, select the desired text as usual with the "
                    "mouse cursor. \r\n")},
    {QStringLiteral("Can I put graphics into the calendar date cells along with text?"),
     QStringLiteral("You can drag and drop icons from the floating Icons window into any of the cells. The "
                    "icons will act just like text from that point on, and can be deleted using the backspace "
                    "key. You can still enter text before or after the icon.\r\n \r\n*Dragging is done by "
                    "holding the left mouse button down on an icon in the Icons window, and, while still "
                    "holding the mouse button down dragging the mouse cursor over to the date cell where you "
                    "want to place the icon, and then releasing the mouse button.")},
    {QStringLiteral("How do I use the icons in the floating Icons window?"),
     QStringLiteral("You can drag icons from the floating icon window and drop them into a calendar date cell. "
                    "You cannot drag and drop the icons to the general calendar surface outside of date cells "
                    "- See the topic \"How do I add freeform graphic items to the calendar\".\r\n "
                    "\r\n*Dragging is done by holding the left mouse button down on an icon in the Icons "
                    "window, and, while still holding the mouse button down dragging the mouse cursor over to "
                    "the date cell where you want to place the icon, and then releasing the mouse button.")},
    {QStringLiteral("How do I add freeform graphic items to the calendar?"),
     QStringLiteral("From the Toolbar just below the main menu, select the desired drawing tool and use it to "
                    "draw on the calendar surface. (the drawing tools are a group of six buttons beginning "
                    "with the red arrow button)\r\n\r\nSelect one of the drawing tools from the toolbar by "
                    "clicking on it. The tool button you have pressed becomes selected (depressed), showing "
                    "that you may now draw with that tool on the drawing area. \r\n\r\nPlace the mouse over "
                    "the blank surface, and press down with the left mouse button where you wish the object to "
                    "start. While holding down the left mouse button, move the mouse cursor to the position "
                    "where you wish the object to end, and then release the mouse button. A new object is "
                    "created on the drawing area, and the Pointer Tool is now selected (depressed), showing "
                    "that you can again select and move objects using the mouse. \r\n\r\nSome of the objects "
                    "will present a dialog immediately upon being created (for instance, the text object), and "
                    "some will not. \r\n\r\n\r\n\r\n\r\n")},
    {QStringLiteral("How do I change a freeform drawing object's properties?"),
     QStringLiteral("To change an object's properties, click on it using the RIGHT MOUSE BUTTON. \r\n\r\nA "
                    "properties menu will appear. \r\n\r\nSelect the property you wish to change from the "
                    "properties menu.")},
    {QStringLiteral("How do I change the font for a freeform drawing object?"),
     QStringLiteral("To change an object's font, click on it using the RIGHT MOUSE BUTTON.\r\n\r\nA properties "
                    "menu will appear. \r\n\r\nSelect FONT from the properties menu, and you will be shown a "
                    "Windows Font dialog.\r\n")},
    {QStringLiteral("How do I change the color of a freeform drawing object?"),
     QStringLiteral("To change an object's color, click on it using the RIGHT MOUSE BUTTON. \r\n\r\nA "
                    "properties menu will appear. \r\n\r\nSelect the appropriate color setting from the "
                    "properties menu, and you will be shown a Windows Color dialog.\r\n\r\nFor some objects, "
                    "you must select Properties from the Properties menu, to bring up the Properties dialog.")},
    {QStringLiteral("How do I move a freeform drawing object?                    "),
     QStringLiteral("To move an object, click on it using the LEFT MOUSE BUTTON. \r\n\r\nEight little squares "
                    "called 'handles' will appear around the object. \r\n\r\nYou can then simply hold the LEFT "
                    "MOUSE BUTTON down on the object and drag it to where you like. \r\n\r\nRelease the mouse "
                    "button when finished.")},
    {QStringLiteral("How do I resize a freeform drawing object?                  "),
     QStringLiteral("To resize an object, click on it using the LEFT MOUSE BUTTON. \r\n\r\nEight little "
                    "squares called 'handles' will appear around the object. \r\n\r\nYou can then simply hold "
                    "the LEFT MOUSE BUTTON down on one of these handles and resize it it to the size you like. "
                    "\r\n\r\nRelease the mouse button when finished.")},
};

} // namespace

// The owner becomes the QObject parent, which deletes this component with itself, and Execute
// later asks parent() for the widget to stand beside. No window is made yet, so Window() is null
// until then.
TAssistantOrb::TAssistantOrb(QObject *owner) : QObject(owner) {}

TAssistantOrb::~TAssistantOrb()
{
    // When the owner is a widget the window is its child too, and either may be deleted first. The
    // QPointer is null once the window is gone, and deleting null does nothing. Without a widget
    // owner the window has no parent, and this line is what ends it.
    delete m_window.data();
}

void TAssistantOrb::AddStandardTopics(TAssistantOrb &orb)
{
    // Appends without clearing, so a second call on the same component would list the twelve
    // topics twice. One title and one text are added per step, which keeps equal indexes together
    // as long as both lists had the same length before.
    for (const TTopic &t : kStandardTopics) {
        orb.TopicTitles << t.Title;
        orb.TopicTexts << t.Text;
    }
}

void TAssistantOrb::Execute()
{
    // A parent that is no widget, or none at all, gives a null owner, and the window is then made
    // without a parent.
    QWidget *owner = qobject_cast<QWidget *>(parent());
    // The pointer is also null after the window has been destroyed, so a new one is made then. The
    // caption is handed over only here; a Caption changed later is not seen by a window that
    // already exists.
    if (!m_window) {
        m_window = new TAssistantOrbForm(owner);
        m_window->TitleBar()->SetCaption(Caption);
    }
    TAssistantOrbForm &w = *m_window;
    // The order counts: the old topics go first, the new ones are added, and only then does
    // ShowTopicPages count them and set up the buttons. ShowPage(0) brings back the list in case a
    // topic's text was left open when the window was hidden.
    w.ClearTopics();
    for (qsizetype i = 0; i < TopicTitles.size(); ++i)
        w.AddTopic(TopicTitles[i], TopicTexts.value(i));
    w.ShowTopicPages();
    w.ShowPage(0);

    // Across the owner's outer right edge, level with the top of its
    // client area, wholly on the screen.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Without any screen the window's own size stands in, which brings a positive left or top back
    // to 0.
    const QSize screenSize = screen ? screen->geometry().size() : QSize(w.width(), w.height());
    const QRect frame = owner ? owner->frameGeometry() : QRect();
    // Half the window's width lies on each side of the owner's right edge. With a frame at 100
    // that is 800 wide and a window 228 wide, left is 100 + 800 - 114 = 786; the window then ends
    // at 1014 and fits a width of 1024, while a width of 1000 pulls it back to 772.
    int left = frame.left() + frame.width() - w.width() / 2;
    if (left + w.width() > screenSize.width())
        left = screenSize.width() - w.width();
    int top = owner ? owner->geometry().top() : 0;
    if (top + w.height() > screenSize.height())
        top = screenSize.height() - w.height();
    w.move(left, top);
    w.show();
    w.raise();
}

void TAssistantOrb::ReadTopics(TReader &reader)
{
    // Emptied first, so that topics read from the stream replace those already held.
    TopicTitles.clear();
    TopicTexts.clear();
    reader.TakeListStart();
    // A count below 0 reads no strings; a count beyond the bytes ends in
    // the reader's error at the first missing string.
    const qint64 count = qint64(reader.TakeInteger()) + 1;
    // The stored number is the last index: 11 stands for twelve titles followed by twelve texts,
    // and -1 for none. Adding 1 in 64 bits keeps the largest int from overflowing. The titles all
    // come before the first text, the order WriteTopics uses.
    for (qint64 i = 0; i < count; ++i)
        TopicTitles << reader.TakeString();
    for (qint64 i = 0; i < count; ++i)
        TopicTexts << reader.TakeString();
    reader.TakeListEnd();
}

void TAssistantOrb::WriteTopics(TWriter &writer) const
{
    writer.AppendListStart();
    // The titles alone fix the count, and the loop for the texts runs to that same count, so
    // ReadTopics finds as many texts as titles. With three titles and two texts the third text is
    // written empty; texts beyond the titles are left out.
    writer.AppendInteger(TopicTitles.size() - 1);
    for (const QString &title : TopicTitles)
        writer.AppendString(title);
    for (qsizetype i = 0; i < TopicTitles.size(); ++i)
        writer.AppendString(TopicTexts.value(i));
    writer.AppendListEnd();
}

const TTypeInfo &TAssistantOrb::StaticTypeInfo()
{
    // Built at the first call and shared from then on; the language guards the initialisation of a
    // local static against concurrent first calls. The test given with Topics holds only when
    // there is at least one title.
    static const TTypeInfo info =
        TClassBuilder<TAssistantOrb>(QStringLiteral("TAssistantOrb"))
            .String(QStringLiteral("Caption"), [](const TAssistantOrb &o) { return o.Caption; },
                    [](TAssistantOrb &o, const QString &v) { o.Caption = v; })
            .Integer(QStringLiteral("Toggle"), [](const TAssistantOrb &o) { return o.Toggle; },
                     [](TAssistantOrb &o, int v) { o.Toggle = v; })
            .Defined(QStringLiteral("Topics"),
                     [](const TAssistantOrb &o) { return !o.TopicTitles.isEmpty(); },
                     [](TWriter &w, const TAssistantOrb &o) { o.WriteTopics(w); },
                     [](TReader &r, TAssistantOrb &o) { o.ReadTopics(r); })
            .Build();
    return info;
}
