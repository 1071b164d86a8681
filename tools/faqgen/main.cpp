// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the FAQ documents of the data home as PDF files from their text
// sources. Source format: the first line is the title; a line starting with
// "Q:" opens a question, the lines after it until the next "Q:" answer it;
// blank lines separate paragraphs.

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>

namespace {

// The PDF says when it was made: the date of the sources when the build
// names one (SOURCE_DATE_EPOCH), so that two builds of one commit write the
// same bytes. Qt writes the date in UTC (TZ is set below) as 14 digits; the
// stamp has the same length, so the file's offsets stay right.
bool stampCreationDate(const QString& pdfPath) {
    bool given = false;
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&given);
    if (!given)
        return true;
    QFile pdf(pdfPath);
    if (!pdf.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = pdf.readAll();
    const QByteArray key = "/CreationDate (D:";
    const qsizetype at = bytes.indexOf(key);
    const QByteArray date =
        QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC).toString(u"yyyyMMddHHmmss").toLatin1();
    if (at < 0 || bytes.mid(at + key.size() + date.size(), 1) != "Z")
        return false;
    bytes.replace(at + key.size(), date.size(), date);
    return pdf.seek(0) && pdf.write(bytes) == bytes.size() && pdf.flush();
}

QString toHtml(const QString& source) {
    QStringList lines = source.split(u'\n');
    QString html = QStringLiteral("<html><body>");
    if (!lines.isEmpty())
        html += QStringLiteral("<h1 style=\"color:#008000\">%1</h1>").arg(lines.takeFirst().toHtmlEscaped());
    QString paragraph;
    auto flush = [&] {
        if (!paragraph.trimmed().isEmpty())
            html += QStringLiteral("<p>%1</p>").arg(paragraph.trimmed().toHtmlEscaped());
        paragraph.clear();
    };
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("Q:"))) {
            flush();
            html += QStringLiteral("<h3 style=\"color:#006000\">%1</h3>")
                        .arg(line.mid(2).trimmed().toHtmlEscaped());
        } else if (line.isEmpty()) {
            flush();
        } else {
            paragraph += line + u' ';
        }
    }
    flush();
    return html + QStringLiteral("</body></html>");
}

bool writePdf(const QString& sourcePath, const QString& pdfPath) {
    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(in.readAll());
    {  // written and closed when the writer goes
        QPdfWriter pdf(pdfPath);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        pdf.setTitle(text.section(u'\n', 0, 0));
        pdf.setCreator(QStringLiteral("ledcross"));
        pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        QTextDocument doc;
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSizeF(11);
        doc.setDefaultFont(f);
        doc.setHtml(toHtml(text));
        doc.print(&pdf);
    }
    return QFileInfo(pdfPath).size() > 0 && stampCreationDate(pdfPath);
}

}  // namespace

int main(int argc, char** argv) {
    // The same bytes from one run to the next: the fonts are written in
    // the order of a hash, and the date in UTC.
    QHashSeed::setDeterministicGlobalSeed();
    qputenv("TZ", "UTC");
    // Drawing PDFs needs fonts, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() % 2 != 0 || args.isEmpty()) {
        QTextStream(stderr) << "usage: faqgen SOURCE.txt OUT.pdf [SOURCE.txt OUT.pdf]...\n";
        return 2;
    }
    for (int i = 0; i < args.size(); i += 2) {
        if (!writePdf(args[i], args[i + 1])) {
            QTextStream(stderr) << "faqgen: cannot write " << args[i + 1] << " from " << args[i] << '\n';
            return 1;
        }
    }
    return 0;
}
