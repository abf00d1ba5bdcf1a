#pragma once
// The pages of a "+"-joined list of fax files as images in their true proportions (a normal
// resolution page's rows shown twice as tall), with a message for each file that cannot be read.
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

struct FaxDocumentPage {
    QString file;
    int number = 0; // within its file, from 1
    int of = 0;
    QImage image; // 1728 wide, rows at 196 per inch
};

class FaxDocument {
public:
    void load(const QString& joined_files);
    const std::vector<FaxDocumentPage>& pages() const { return pages_; }
    const QStringList& errors() const { return errors_; }

private:
    std::vector<FaxDocumentPage> pages_;
    QStringList errors_;
};
