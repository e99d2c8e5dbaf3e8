// prise-par-pli-lot: the calculator on a CSV file (see batch.hpp).
//
//   prise-par-pli-lot [ENTRÉE.csv] [-o SORTIE.csv]
//
// Reads ENTRÉE.csv (standard input when absent or "-"), writes SORTIE.csv
// (standard output when absent or "-"). Exit status 0: every row computed;
// 1: some rows carry an `erreur`; 2: the input cannot be used (or the output
// cannot be written), with a French message on standard error and nothing
// written.
//
// SORTIE.csv is written to a temporary file in its own directory, flushed to
// disk and renamed over it at the end, so that a failed or interrupted run
// leaves it as it was; it may be the input file itself. An existing file keeps
// its permissions, a new one gets 0666 less the umask; a symbolic link is
// followed. Standard output, or an output that is not a regular file (a pipe,
// a device), receives nothing until the whole input has been read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "batch.hpp"

namespace {

constexpr const char* kTool = "prise-par-pli-lot";

std::string why(int error) {
    switch (error) {
    case ENOENT: return "fichier ou dossier introuvable";
    case EACCES:
    case EPERM: return "permission refusée";
    case EISDIR: return "c'est un dossier";
    case ENOTDIR: return "un élément du chemin n'est pas un dossier";
    case ENOSPC: return "plus de place sur le disque";
    case EDQUOT: return "quota de disque dépassé";
    case EROFS: return "système de fichiers en lecture seule";
    case EIO: return "erreur d'entrée-sortie";
    case ENAMETOOLONG: return "nom trop long";
    case ELOOP: return "trop de liens symboliques";
    default: return std::strerror(error);
    }
}

int unusable(const std::string& message) {
    std::cerr << kTool << " : " << message << '\n';
    return ppp::batch::kUnusable;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The temporary file, removed if a signal ends the run.
char gTemp[4096];
extern "C" void onSignal(int sig) {
    if (gTemp[0]) ::unlink(gTemp);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Where the rows go until the run ends well.
class Output {
public:
    // Prepares `path` ("-": standard output). Returns an empty text or the
    // reason it cannot be written.
    std::string open(const std::string& path) {
        if (path == "-") return spool(STDOUT_FILENO, "la sortie standard");
        name_ = "« " + path + " »";
        std::string target = path;
        struct stat st {};
        bool exists = ::stat(path.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode)) return "« " + path + " » : " + why(EISDIR);
        if (exists && !S_ISREG(st.st_mode)) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) return "« " + path + " » : " + why(errno);
            return spool(fd, "« " + path + " »");
        }
        if (exists) {
            // Write through a symbolic link to the file it names.
            if (char* real = ::realpath(path.c_str(), nullptr)) {
                target = real;
                std::free(real);
            }
        }
        const auto slash = target.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
        const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        std::string temp = (dir == "/" ? "/" : dir + "/") + "." + base + ".XXXXXX";
        if (temp.size() >= sizeof gTemp) return "« " + path + " » : " + why(ENAMETOOLONG);
        std::memcpy(gTemp, temp.c_str(), temp.size() + 1);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGHUP, onSignal);
        fd_ = ::mkstemp(gTemp);
        if (fd_ < 0) {
            const int e = errno;
            gTemp[0] = 0;
            return "impossible de créer un fichier dans « " + dir + " » : " + why(e);
        }
        mode_t mode;
        if (exists) {
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd_, mode);
        target_ = target;
        return {};
    }

    // Receives the rows.
    void write(std::string_view bytes) {
        if (failed_ == 0 && !writeAll(fd_, bytes.data(), bytes.size())) failed_ = errno;
    }
    int failed() const { return failed_; }

    // Puts the output in place; returns an empty text or the reason it failed.
    std::string commit() {
        if (failed_ != 0) return writeError(failed_);
        if (final_ >= 0) {
            // Copy the spooled rows out.
            if (::lseek(fd_, 0, SEEK_SET) < 0) return writeError(errno);
            std::vector<char> buffer(std::size_t{1} << 16);
            for (;;) {
                const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return writeError(errno);
                if (n == 0) break;
                if (!writeAll(final_, buffer.data(), static_cast<std::size_t>(n))) return writeError(errno);
            }
            ::close(fd_);
            fd_ = -1;
            return {};
        }
        if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
            const int e = errno;
            fd_ = -1;
            discard();
            return writeError(e);
        }
        fd_ = -1;
        if (::rename(gTemp, target_.c_str()) != 0) {
            const int e = errno;
            discard();
            return writeError(e);
        }
        gTemp[0] = 0;
        // Make the new name durable too.
        const auto slash = target_.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
        const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
        return {};
    }

    // Nothing is written: the temporary file goes.
    void discard() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (gTemp[0]) ::unlink(gTemp);
        gTemp[0] = 0;
    }

private:
    // Rows wait in an anonymous temporary file, copied to `fd` at the end.
    std::string spool(int fd, std::string name) {
        name_ = std::move(name);
        final_ = fd;
        std::FILE* f = std::tmpfile();
        if (!f) return "impossible de créer un fichier temporaire : " + why(errno);
        fd_ = ::dup(::fileno(f));
        std::fclose(f);
        if (fd_ < 0) return "impossible de créer un fichier temporaire : " + why(errno);
        return {};
    }
    std::string writeError(int e) const {
        return name_ + " : erreur d'écriture : " + why(e);
    }

    std::string name_;    // for the messages: "« path »" or "la sortie standard"
    std::string target_;  // the file renamed into place
    int fd_ = -1;         // the temporary file
    int final_ = -1;      // a stream written at the end, or -1
    int failed_ = 0;      // errno of the first failed write
};

// CLI11 aligns the descriptions by counting bytes; count characters instead,
// for "ENTRÉE.csv".
class Formatter : public CLI::Formatter {
public:
    std::string make_option(const CLI::Option* opt, bool isPositional) const override {
        std::string line = CLI::Formatter::make_option(opt, isPositional);
        const std::string name = opt->get_name();
        std::size_t extra = 0;
        for (char c : name)
            if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) ++extra;
        const std::size_t at = line.find(name);
        if (extra > 0 && at != std::string::npos) line.insert(at + name.size(), extra, ' ');
        return line;
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Calcule le développé de chaque pièce d'une liste CSV, avec les nombres de la\n"
        "fenêtre prise-par-pli : chaque ligne est saisie dans le formulaire comme un\n"
        "utilisateur la taperait.",
        kTool};
    app.formatter(std::make_shared<Formatter>());
    app.get_formatter()->label("Usage", "Utilisation");
    app.get_formatter()->label("OPTIONS", "OPTIONS");
    app.get_formatter()->label("Positionals", "Arguments");
    app.get_formatter()->label("Options", "Options");
    app.get_formatter()->label("TEXT", "TEXTE");
    app.get_formatter()->label("REQUIRED", "OBLIGATOIRE");
    app.get_formatter()->column_width(24);
    app.set_help_flag("-h,--help", "Affiche cette aide et s'arrête");
    app.set_version_flag("--version", std::string(kTool) + " " + PPP_VERSION, "Affiche la version et s'arrête");

    std::string input = "-";
    std::string output = "-";
    app.add_option("ENTRÉE.csv", input,
                   "Liste des pièces, CSV avec ligne d'en-tête\n"
                   "(« - » ou absent : l'entrée standard)")
        ->type_name("");
    app.add_option("-o,--sortie", output,
                   "Fichier CSV des résultats (« - » ou absent : la sortie\n"
                   "standard), remplacé seulement à la fin d'un calcul réussi")
        ->type_name("SORTIE.csv");
    app.footer(
        "Colonnes de saisie (sans distinction de casse) : ep, ray, ang, ce1, ci1, ce2,\n"
        "ci2, hi, he, saisies dans l'ordre de l'en-tête, et fibre (1/2 ou 1/3) ; les\n"
        "autres colonnes sont recopiées, de et erreur remplacées. Délimiteur « ; » si la\n"
        "ligne d'en-tête en contient un, « , » sinon ; avec « ; », la virgule décimale.\n"
        "\n"
        "Code de retour :\n"
        "  0  toutes les lignes sont calculées ;\n"
        "  1  certaines lignes ont une erreur (colonne erreur) ;\n"
        "  2  entrée inutilisable ou sortie impossible à écrire : message sur la sortie\n"
        "     d'erreur, SORTIE.csv ni créé ni modifié.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << kTool << ' ' << PPP_VERSION << '\n';
        return 0;
    } catch (const CLI::ExtrasError&) {
        std::string extras;
        for (const std::string& a : app.remaining()) extras += (extras.empty() ? "" : " ") + a;
        return unusable("option ou argument inattendu : " + extras + " ; voir --help");
    } catch (const CLI::ArgumentMismatch&) {
        return unusable("l'option -o (--sortie) attend un nom de fichier ; voir --help");
    } catch (const CLI::ParseError& e) {
        return unusable("ligne de commande incorrecte (" + std::string(e.what()) + ") ; voir --help");
    }

    int in = STDIN_FILENO;
    if (input != "-") {
        in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (in >= 0 && ::fstat(in, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(in);
            in = -1;
            errno = EISDIR;
        }
        if (in < 0) return unusable("impossible d'ouvrir « " + input + " » : " + why(errno));
    }

    Output out;
    if (std::string problem = out.open(output); !problem.empty()) return unusable(problem);

    ppp::batch::Batch batch([&out](std::string_view bytes) { out.write(bytes); });
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            batch.abandon((input == "-" ? std::string("l'entrée standard") : "« " + input + " »") +
                          " : erreur de lecture : " + why(errno));
            break;
        }
        if (n == 0 || !batch.feed(buffer.data(), static_cast<std::size_t>(n)) || out.failed()) break;
    }
    const ppp::batch::Status status = batch.finish();
    if (status == ppp::batch::kUnusable) {
        out.discard();
        return unusable(batch.message());
    }
    if (std::string problem = out.commit(); !problem.empty()) {
        out.discard();
        return unusable(problem);
    }
    return status;
}
