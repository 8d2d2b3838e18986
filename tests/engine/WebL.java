/*
 * Stand-in for the WebL engine, used by the tests to start a real Java child.
 *
 * Command line:  java -cp <folder>/WebL.jar WebL [-D] [-L <logfile>] [-C] <script> [args...]
 * The switches may come in any order before the script path; everything after the script
 * path is the script's own arguments. Nothing is printed unless a directive says so.
 *
 * The script is read as bytes (one char per byte) and split into lines at CR LF, CR or LF.
 * A line that starts with "#!" is a directive; every other line is ignored, so any text
 * can surround them. Directives run in order, top to bottom:
 *
 *   #!out <text>        write <text> and LF to standard output
 *   #!err <text>        write <text> and LF to standard error
 *   #!nonl <text>       write <text> to standard output, no line break
 *   #!bytes <n>         write n bytes to standard output: byte i is 'a' + (i % 26)
 *   #!lines <n> <len>   write n bytes to standard output in lines of len bytes: each line
 *                       is len - 1 bytes 'a' + (i % 26) and an LF (the last one may be cut short)
 *   #!binary            write byte 0 and then the bytes 128..255 to standard output
 *   #!sleep <ms>        pause for ms milliseconds
 *   #!stdin             read standard input until end-of-file, then write
 *                       "stdin closed after <n> bytes" and LF to standard output
 *   #!hold              wait until the program is ended from outside (Stop, a close)
 *   #!grandchild        start "sleep 1000" sharing this program's standard handles
 *                       (and process group), then write "grandchild <pid>" and LF
 *   #!exit <code>       end at once with that exit code
 *   #!where <text>      write the script's path followed by <text> and LF to standard
 *                       error, as an engine names the place of an error
 *   #!report <file>     write to <file> (ISO-8859-1):
 *                         argc <n>
 *                         arg <text>            (one line per argument, switches included)
 *                         cwd <working folder>
 *                         script <hex of the script file's bytes>
 *                         properties <hex of webl.properties next to the jar | missing>
 *
 * Without an #!exit directive the program ends with code 0 after the last line.
 * A script that cannot be read gives "WebL: cannot read <path>" on standard error, code 2.
 */
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

public class WebL {
    private static final PrintStream OUT =
        new PrintStream(new java.io.FileOutputStream(java.io.FileDescriptor.out), true, StandardCharsets.ISO_8859_1);
    private static final PrintStream ERR =
        new PrintStream(new java.io.FileOutputStream(java.io.FileDescriptor.err), true, StandardCharsets.ISO_8859_1);

    public static void main(String[] args) throws Exception {
        int i = 0;
        while (i < args.length) {
            if (args[i].equals("-D") || args[i].equals("-C")) {
                i++;
            } else if (args[i].equals("-L") && i + 1 < args.length) {
                i += 2;
            } else {
                break;
            }
        }
        if (i >= args.length) {
            ERR.println("WebL: no script given");
            System.exit(2);
        }
        String scriptPath = args[i];
        byte[] script;
        try {
            script = Files.readAllBytes(Paths.get(scriptPath));
        } catch (IOException | RuntimeException e) {
            ERR.println("WebL: cannot read " + scriptPath);
            System.exit(2);
            return;
        }
        for (String line : splitLines(new String(script, StandardCharsets.ISO_8859_1))) {
            if (line.startsWith("#!")) {
                run(line.substring(2), args, script);
            }
        }
        OUT.flush();
        ERR.flush();
        System.exit(0);
    }

    private static List<String> splitLines(String text) {
        List<String> lines = new ArrayList<>();
        int start = 0;
        for (int k = 0; k < text.length(); k++) {
            char c = text.charAt(k);
            if (c == '\r' || c == '\n') {
                lines.add(text.substring(start, k));
                if (c == '\r' && k + 1 < text.length() && text.charAt(k + 1) == '\n') k++;
                start = k + 1;
            }
        }
        if (start < text.length()) lines.add(text.substring(start));
        return lines;
    }

    private static void run(String directive, String[] args, byte[] script) throws Exception {
        int blank = directive.indexOf(' ');
        String name = blank < 0 ? directive : directive.substring(0, blank);
        String value = blank < 0 ? "" : directive.substring(blank + 1);
        switch (name) {
            case "out": OUT.print(value + "\n"); OUT.flush(); break;
            case "err": ERR.print(value + "\n"); ERR.flush(); break;
            case "nonl": OUT.print(value); OUT.flush(); break;
            case "bytes": writeBytes(Long.parseLong(value.trim())); break;
            case "lines": writeLines(value.trim()); break;
            case "binary": writeBinary(); break;
            case "sleep": Thread.sleep(Long.parseLong(value.trim())); break;
            case "stdin": readStdin(); break;
            case "hold": for (;;) Thread.sleep(60_000);
            case "grandchild": startGrandchild(); break;
            case "exit": OUT.flush(); ERR.flush(); System.exit(Integer.parseInt(value.trim())); break;
            case "report": report(value, args, script); break;
            case "where": ERR.print(scriptPath(args) + value + "\n"); ERR.flush(); break;
            default: break;
        }
    }

    private static void writeBytes(long count) throws IOException {
        OutputStream out = new java.io.FileOutputStream(java.io.FileDescriptor.out);
        // A whole number of 26-letter rounds, so that every chunk continues the pattern.
        byte[] chunk = new byte[26 * 2520];
        for (int k = 0; k < chunk.length; k++) chunk[k] = (byte) ('a' + k % 26);
        for (long done = 0; done < count; ) {
            int n = (int) Math.min(chunk.length, count - done);
            out.write(chunk, 0, n);
            done += n;
        }
        out.flush();
    }

    private static void writeLines(String value) throws IOException {
        String[] parts = value.split("\\s+");
        long count = Long.parseLong(parts[0]);
        int length = Math.max(1, Integer.parseInt(parts[1]));
        OutputStream out = new java.io.FileOutputStream(java.io.FileDescriptor.out);
        // Whole lines up to about 64 KiB, so that every chunk continues the pattern.
        int perChunk = Math.max(1, 65536 / length);
        byte[] chunk = new byte[perChunk * length];
        for (int k = 0; k < chunk.length; k++) {
            int i = k % length;
            chunk[k] = i == length - 1 ? (byte) '\n' : (byte) ('a' + i % 26);
        }
        for (long done = 0; done < count; ) {
            int n = (int) Math.min(chunk.length, count - done);
            out.write(chunk, 0, n);
            done += n;
        }
        out.flush();
    }

    private static void writeBinary() {
        byte[] bytes = new byte[129];
        bytes[0] = 0;
        for (int k = 128; k <= 255; k++) bytes[k - 127] = (byte) k;
        OUT.write(bytes, 0, bytes.length);
        OUT.flush();
    }

    private static void readStdin() throws IOException {
        InputStream in = System.in;
        byte[] buffer = new byte[4096];
        long total = 0;
        for (int n; (n = in.read(buffer)) >= 0; ) total += n;
        OUT.print("stdin closed after " + total + " bytes\n");
        OUT.flush();
    }

    private static void startGrandchild() throws IOException {
        ProcessBuilder builder = new ProcessBuilder("sleep", "1000");
        builder.redirectInput(ProcessBuilder.Redirect.INHERIT);
        builder.redirectOutput(ProcessBuilder.Redirect.INHERIT);
        builder.redirectError(ProcessBuilder.Redirect.INHERIT);
        Process child = builder.start();
        OUT.print("grandchild " + child.pid() + "\n");
        OUT.flush();
    }

    private static void report(String file, String[] args, byte[] script) throws Exception {
        StringBuilder text = new StringBuilder();
        text.append("argc ").append(args.length).append('\n');
        for (String a : args) text.append("arg ").append(a).append('\n');
        text.append("cwd ").append(System.getProperty("user.dir")).append('\n');
        text.append("script ").append(hex(script)).append('\n');
        File jar = new File(WebL.class.getProtectionDomain().getCodeSource().getLocation().toURI());
        Path properties = jar.toPath().toAbsolutePath().getParent().resolve("webl.properties");
        text.append("properties ");
        if (Files.isRegularFile(properties)) {
            text.append(hex(Files.readAllBytes(properties)));
        } else {
            text.append("missing");
        }
        text.append('\n');
        Files.write(Paths.get(file), text.toString().getBytes(StandardCharsets.ISO_8859_1));
    }

    private static String hex(byte[] bytes) {
        StringBuilder s = new StringBuilder(bytes.length * 2);
        for (byte b : bytes) s.append(String.format("%02x", b & 0xff));
        return s.toString();
    }

    // The script's path: the first argument after the switches.
    private static String scriptPath(String[] args) {
        int i = 0;
        while (i < args.length && (args[i].equals("-D") || args[i].equals("-C") || args[i].equals("-L"))) {
            i += args[i].equals("-L") ? 2 : 1;
        }
        return i < args.length ? args[i] : "";
    }
}
